#pragma once
#include "models/input/order_input.h"

#include <QObject>
#include <QString>
#include <utility>
#include <vector>

// Parked bills by key, in the order the keys were first parked.
class BillMap {
public:
    using Entry = std::pair<QString, OrderInputRef>;

    // The bill under `key`, or null.
    OrderInputRef value(const QString& key) const;
    bool contains(const QString& key) const { return value(key) != nullptr; }
    // Replaces the bill under an existing key in its place, or appends a new key.
    void insert(const QString& key, OrderInputRef bill);
    void remove(const QString& key);

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

// The pending bills store: parked sale and purchase bills for the whole run. changed() is
// emitted after every add and remove, also when nothing changed.
class Billing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Copies of the maps; the bills inside are the stored objects.
    BillMap salesBilling() const { return m_sales; }
    BillMap purchaseBilling() const { return m_purchases; }

    // Parks a sale bill. A bill parked again under its key keeps the stored lines, mode of
    // payment, party and submission and takes id, gst and table number from `bill`; buyer details are dropped.
    void addSalesBill(const OrderInput& bill, const QString& key);
    // Parks a purchase bill with id and table "-1". Parked again, it keeps the stored lines,
    // mode of payment, party and submission.
    void addPurchaseBill(const OrderInput& bill, const QString& key);
    void removeSalesBillItems(const QString& key);
    void removePurchaseBillItems(const QString& key);
    // A parked bill was changed in place (its submission, say): tells the listeners, which keep it.
    void touch() { Q_EMIT changed(); }
    // Puts back the bills kept on disk (or none), replacing what is parked.
    void restore(BillMap sales, BillMap purchases);

Q_SIGNALS:
    void changed();

private:
    BillMap m_sales;
    BillMap m_purchases;
};
