#pragma once
#include <QString>
#include <memory>

// The key-value preferences of the user, kept between runs.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual void setString(const QString& key, const QString& value) = 0;
    // The text stored under `key`; empty when there is none.
    virtual QString getString(const QString& key) const = 0;

    // The preferences of the run (`locator.get<Preferences>()`) unless tests put a recorder there.
    static std::unique_ptr<Preferences> createDefault();
};

// The desktop's preferences store (QSettings of the application).
class SettingsPreferences : public Preferences {
public:
    void setString(const QString& key, const QString& value) override;
    QString getString(const QString& key) const override;
};
