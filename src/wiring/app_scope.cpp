/*
 * Creates the till's stores together on the first lookup of any of them and ties them to the
 * shop's sign-in and sign-out signals. The accessors go through openTill, which returns at once
 * when the stores exist. The last shop's tables, waiting orders and print jobs are opened from the
 * same folder without waiting for a sign-in.
 */
#include "wiring/app_scope.h"

#include "common/locator.h"
#include "services/current_shop.h"
#include "services/outbox_sender.h"
#include "services/till_printing.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"
#include "stores/outbox.h"
#include "stores/print_queue.h"
#include "stores/till_keeper.h"

#include <cassert>

namespace {
AppScope* current = nullptr;
}

AppScope::AppScope(QString tillFolder) : m_tillFolder(std::move(tillFolder))
{
    assert(!current);
    current = this;
}

AppScope::~AppScope()
{
    // Users go before what they use: printing was built on the print queue and the kitchen store,
    // the sender on the outbox, and the keeper on the bills and the kitchen store.
    m_tillPrinting.reset();
    m_printQueue.reset();
    m_outboxSender.reset();
    m_outbox.reset();
    m_tillKeeper.reset();
    if (m_kotCubit)
        m_kotCubit->close();
    current = nullptr;
}

AppScope& AppScope::of()
{
    assert(current);
    return *current;
}

void AppScope::openTill()
{
    if (m_tillKeeper)
        return;
    m_billing = std::make_unique<Billing>();
    m_kotCubit = std::make_unique<KotCubit>();
    m_tillKeeper = std::make_unique<TillKeeper>(*m_billing, *m_kotCubit, TillStore(m_tillFolder));
    CurrentShop* shop = &locator.get<CurrentShop>();
    QObject::connect(shop, &CurrentShop::shopSignedIn, m_tillKeeper.get(), &TillKeeper::openShop);
    QObject::connect(shop, &CurrentShop::shopSignedOut, m_tillKeeper.get(), &TillKeeper::closeShop);
    m_tillKeeper->resumeLastShop();

    m_outbox = std::make_unique<Outbox>(m_tillFolder);
    m_outboxSender = std::make_unique<OutboxSender>(*m_outbox);
    Outbox* outbox = m_outbox.get();
    OutboxSender* sender = m_outboxSender.get();
    // The outbox opens the shop's entries before the sender resumes, and sign-out pauses the
    // sender before closing them, so sending runs only while a shop's entries are open. The outbox
    // is the context object, which ends the connection when it is destroyed.
    QObject::connect(shop, &CurrentShop::shopSignedIn, outbox, [outbox, sender](const QString& email) {
        outbox->openShop(email);
        sender->resume();
    });
    QObject::connect(shop, &CurrentShop::shopSignedOut, outbox, [outbox, sender] {
        sender->pause();
        outbox->closeShop();
    });
    outbox->openShop(TillStore(m_tillFolder).lastShop()); // shown at once; sent once the shop signs in

    m_printQueue = std::make_unique<PrintQueue>(m_tillFolder);
    m_tillPrinting = std::make_unique<TillPrinting>(*m_printQueue, *m_kotCubit);
    PrintQueue* printQueue = m_printQueue.get();
    TillPrinting* printing = m_tillPrinting.get();
    QObject::connect(shop, &CurrentShop::shopSignedIn, printQueue, [printQueue, printing](const QString& email) {
        printing->forgetSeller();
        printQueue->openShop(email);
    });
    QObject::connect(shop, &CurrentShop::shopSignedOut, printQueue, [printQueue, printing] {
        printing->forgetSeller();
        printQueue->closeShop();
    });
    printQueue->openShop(TillStore(m_tillFolder).lastShop());
}

Billing& AppScope::billing()
{
    openTill();
    return *m_billing;
}

Outbox& AppScope::outbox()
{
    openTill();
    return *m_outbox;
}

KotCubit& AppScope::kotCubit()
{
    openTill();
    return *m_kotCubit;
}

PrintQueue& AppScope::printQueue()
{
    openTill();
    return *m_printQueue;
}

TillPrinting& AppScope::tillPrinting()
{
    openTill();
    return *m_tillPrinting;
}
