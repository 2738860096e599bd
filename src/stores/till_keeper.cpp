/*
 * Mirrors the open bills and kitchen entries to disk. A change in Billing or KotCubit calls
 * keep(), which saves both together under m_shop, while show() loads a shop's tables back into
 * them. An empty m_shop switches saving off, so the order in which it is cleared and set around
 * the restore() calls matters.
 */
#include "stores/till_keeper.h"

#include "common/logging.h"
#include "common/private_files.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"
#include "stores/store_errors.h"

TillKeeper::TillKeeper(Billing& billing, KotCubit& kitchen, TillStore store)
    : m_billing(billing)
    , m_kitchen(kitchen)
    , m_store(std::move(store))
{
    connect(&m_billing, &Billing::changed, this, &TillKeeper::keep);
    // The callback captures `this`, so the destructor must take it off; the Qt connection above
    // ends by itself with this object.
    m_kitchenListener = m_kitchen.listen([this](const auto&) { keep(); });
}

TillKeeper::~TillKeeper()
{
    m_kitchen.unlisten(m_kitchenListener);
}

void TillKeeper::resumeLastShop()
{
    const QString last = m_store.lastShop();
    // Calls show() directly, as the shop is already the remembered one.
    if (!last.isEmpty())
        show(last);
}

void TillKeeper::openShop(const QString& email)
{
    if (email.isEmpty() || email == m_shop)
        return;
    show(email);
    // A failure is only logged: the tables are already open, and just the resuming at a later
    // start is affected.
    try {
        m_store.setLastShop(email);
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "last shop not remembered:" << failure.what();
    }
}

void TillKeeper::closeShop()
{
    // Cleared before the restores: a change they announce would otherwise make keep() overwrite
    // the shop's file with empty tables.
    m_shop.clear();
    m_billing.restore({}, {});
    m_kitchen.restore({});
    try {
        m_store.setLastShop({});
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "last shop not forgotten:" << failure.what();
    }
}

void TillKeeper::show(const QString& email)
{
    // Bills parked before any shop was known belong to the shop that now signs in.
    OpenTables unowned;
    // Bills are carried over only when no shop was open, so one shop's bills do not pass to
    // another.
    if (m_shop.isEmpty())
        unowned = OpenTables{m_billing.salesBilling(), m_billing.purchaseBilling(), m_kitchen.state()};
    m_shop.clear(); // nothing is written while the tables are swapped
    TillStore::Loaded loaded;
    try {
        loaded = m_store.load(email);
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "open tables not read:" << failure.what();
        showStoreError(QStringLiteral("The open tables of this till could not be read: %1").arg(failure.what()));
    }
    OpenTables& tables = loaded.tables;
    // Where both have a bill under the same key, the one from disk wins.
    for (const auto& [key, bill] : unowned.sales)
        if (!tables.sales.contains(key))
            tables.sales.insert(key, bill);
    for (const auto& [key, bill] : unowned.purchases)
        if (!tables.purchases.contains(key))
            tables.purchases.insert(key, bill);
    // Kitchen entries are appended after the loaded ones without comparing them.
    tables.kitchen.insert(tables.kitchen.end(), unowned.kitchen.begin(), unowned.kitchen.end());
    m_billing.restore(std::move(tables.sales), std::move(tables.purchases));
    m_kitchen.restore(std::move(tables.kitchen));
    // Set only after both restores, so loading does not trigger a save.
    m_shop = email;
    // Carried-over bills exist only in memory until this save.
    if (!unowned.sales.empty() || !unowned.purchases.empty() || !unowned.kitchen.empty())
        keep();
    if (loaded.setAside)
        showStoreError(QStringLiteral("The open tables kept on this till were damaged and have been set aside."));
}

void TillKeeper::keep()
{
    if (m_shop.isEmpty())
        return;
    try {
        m_store.save(m_shop, OpenTables{m_billing.salesBilling(), m_billing.purchaseBilling(), m_kitchen.state()});
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "open tables not kept:" << failure.what();
        showStoreError(QStringLiteral("The open tables could not be kept on this till: %1").arg(failure.what()));
    }
}
