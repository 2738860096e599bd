#pragma once
// The bounds of every figure the server keeps, and whole-number sums that refuse (400, with a
// message) what would pass them instead of overflowing.
#include "api.h"

namespace kestrova {

// The largest price, tax or base figure of one unit, in rupees, and the largest GST rate, in percent.
constexpr double kMaxPrice = 1e9;
constexpr double kMaxGstRate = 100;
// An order line's quantity; a product's stock as entered, and as sales and purchases move it.
constexpr qint64 kMaxLineQuantity = 1'000'000;
constexpr qint64 kMaxStockEntered = 1'000'000'000;
constexpr qint64 kMaxStock = 10'000'000'000;
// One amount in whole rupees: an order total, a credit entry, a correction, an expense.
constexpr qint64 kMaxAmount = 1'000'000'000'000;
// What a party's balance may reach either way, in whole rupees.
constexpr qint64 kMaxBalance = 10 * kMaxAmount;
// The same in paise, as amounts are kept.
constexpr qint64 kMaxAmountPaise = kMaxAmount * 100;
constexpr qint64 kMaxBalancePaise = kMaxBalance * 100;

// A sum of order lines in paise.
class PaiseSum {
public:
    // Adds quantity × price; false when the sum passes `limitPaise`.
    bool add(qint64 quantity, qint64 pricePaise, qint64 limitPaise);
    qint64 paise() const { return m_paise; }

private:
    qint64 m_paise = 0;
};

} // namespace kestrova
