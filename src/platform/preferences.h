#pragma once
#include <QString>

// The key-value preferences of the user, kept between runs.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual void setString(const QString& key, const QString& value) = 0;
    // The text stored under `key`; empty when there is none.
    virtual QString getString(const QString& key) const = 0;
};

// The desktop's preferences store (QSettings of the application).
class SettingsPreferences : public Preferences {
public:
    void setString(const QString& key, const QString& value) override;
    QString getString(const QString& key) const override;
};

// The preferences registered in the service registry (tests put recorders there), else the desktop's.
Preferences& preferences();
