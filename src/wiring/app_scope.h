#pragma once
#include <QString>
#include <memory>

class Billing;
class KotCubit;
class Outbox;
class OutboxSender;
class PrintQueue;
class TillKeeper;
class TillPrinting;

// The application-wide stores above the window: created on the first lookup of either, with the
// open tables, waiting orders and unprinted jobs of the last signed-in shop put back from disk, and kept
// until exit.
// The waiting orders are sent once their shop has signed in.
class AppScope {
public:
    // `tillFolder`: where the open tables are kept (TillStore::defaultFolder() in the program).
    explicit AppScope(QString tillFolder);
    ~AppScope();

    // The scope of the run; there is exactly one while the application runs.
    static AppScope& of();

    Billing& billing();
    KotCubit& kotCubit();
    Outbox& outbox();
    PrintQueue& printQueue();
    TillPrinting& tillPrinting();
    bool hasBilling() const { return m_billing != nullptr; }
    bool hasKotCubit() const { return m_kotCubit != nullptr; }

private:
    void openTill();

    std::unique_ptr<Billing> m_billing;
    std::unique_ptr<KotCubit> m_kotCubit;
    QString m_tillFolder;
    std::unique_ptr<TillKeeper> m_tillKeeper;
    std::unique_ptr<Outbox> m_outbox;
    std::unique_ptr<OutboxSender> m_outboxSender;
    std::unique_ptr<PrintQueue> m_printQueue;
    std::unique_ptr<TillPrinting> m_tillPrinting;
};
