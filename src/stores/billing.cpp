/*
 * Keeps parked sale and purchase bills in two small lists searched from the front by key, and
 * announces each add, remove and restore through changed(). Parking builds a new bill object
 * instead of altering the stored one, but the line list is carried over by pointer, so the new
 * object and the one it replaces share the same lines.
 */
#include "stores/billing.h"

#include <algorithm>

OrderInputRef BillMap::value(const QString& key) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    return found == m_entries.end() ? nullptr : found->second;
}

void BillMap::insert(const QString& key, OrderInputRef bill)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    if (found == m_entries.end())
        m_entries.emplace_back(key, std::move(bill));
    else
        found->second = std::move(bill);
}

void BillMap::remove(const QString& key)
{
    std::erase_if(m_entries, [&](const Entry& e) { return e.first == key; });
}

namespace {

// The lines, mode of payment, party and submission of a re-parked bill come from the stored entry.
const OrderInput& keptPart(const BillMap& map, const QString& key, const OrderInput& bill)
{
    // The returned reference outlives `stored` because the map holds the bill too. It is good only
    // until that key is replaced or removed.
    const OrderInputRef stored = map.value(key);
    return stored ? *stored : bill;
}

} // namespace

void Billing::addSalesBill(const OrderInput& bill, const QString& key)
{
    const OrderInput& kept = keptPart(m_sales, key, bill);
    auto parked = std::make_shared<OrderInput>();
    parked->id = bill.id;
    parked->orderItems = kept.orderItems;
    parked->modeOfPayment = kept.modeOfPayment;
    parked->party = kept.party;
    parked->submission = kept.submission;
    parked->gst = bill.gst;
    parked->tableNo = bill.tableNo;
    // Must come after the last read of `kept`: replacing the entry can destroy the stored bill
    // that `kept` refers to.
    m_sales.insert(key, std::move(parked));
    Q_EMIT changed();
}

void Billing::addPurchaseBill(const OrderInput& bill, const QString& key)
{
    const OrderInput& kept = keptPart(m_purchases, key, bill);
    auto parked = std::make_shared<OrderInput>();
    parked->id = QStringLiteral("-1");
    parked->orderItems = kept.orderItems;
    parked->modeOfPayment = kept.modeOfPayment;
    parked->party = kept.party;
    parked->submission = kept.submission;
    parked->tableNo = QStringLiteral("-1");
    // As for sales, everything needed from `kept` has been copied before the stored bill is
    // replaced.
    m_purchases.insert(key, std::move(parked));
    Q_EMIT changed();
}

void Billing::removeSalesBillItems(const QString& key)
{
    m_sales.remove(key);
    Q_EMIT changed();
}

void Billing::removePurchaseBillItems(const QString& key)
{
    m_purchases.remove(key);
    Q_EMIT changed();
}

void Billing::restore(BillMap sales, BillMap purchases)
{
    m_sales = std::move(sales);
    m_purchases = std::move(purchases);
    Q_EMIT changed();
}
