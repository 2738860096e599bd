#pragma once
#include <memory>

class Billing;
class KotCubit;

// The application-wide stores above the window: each is created on its first lookup and lives until exit.
class AppScope {
public:
    AppScope();
    ~AppScope();

    // The scope of the run; there is exactly one while the application runs.
    static AppScope& of();

    Billing& billing();
    KotCubit& kotCubit();
    bool hasBilling() const { return m_billing != nullptr; }
    bool hasKotCubit() const { return m_kotCubit != nullptr; }

private:
    std::unique_ptr<Billing> m_billing;
    std::unique_ptr<KotCubit> m_kotCubit;
};
