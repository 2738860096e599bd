#pragma once
#include <QString>
#include <memory>

class Billing;
class KotCubit;
class TillKeeper;

// The application-wide stores above the window: created on the first lookup of either, with the
// open tables of the last signed-in shop put back from disk, and kept until exit.
class AppScope {
public:
    // `tillFolder`: where the open tables are kept (TillStore::defaultFolder() in the program).
    explicit AppScope(QString tillFolder);
    ~AppScope();

    // The scope of the run; there is exactly one while the application runs.
    static AppScope& of();

    Billing& billing();
    KotCubit& kotCubit();
    bool hasBilling() const { return m_billing != nullptr; }
    bool hasKotCubit() const { return m_kotCubit != nullptr; }

private:
    void openTill();

    std::unique_ptr<Billing> m_billing;
    std::unique_ptr<KotCubit> m_kotCubit;
    QString m_tillFolder;
    std::unique_ptr<TillKeeper> m_tillKeeper;
};
