#pragma once
// Amounts of money: kept in paise, read from the rupees a client sends, and written back as
// the exact amount in rupees.
#include "api.h"

#include <optional>
#include <string>

namespace kestrova {

constexpr qint64 kPaisePerRupee = 100;

// A figure in rupees as paise: two decimals, half away from zero on the exact binary value of
// the double (0.125 gives 13, 1.005 gives 100: its double lies below 1.005). |rupees| < 2^52 / 100.
qint64 paiseOf(double rupees);
// The paise of a figure with at most two decimals (its double is the nearest one to them); none
// when it has more.
std::optional<qint64> exactPaise(double rupees);

// The amount as replies carry it: a whole number when it is whole, else its one or two decimals
// (31.5, 10.25, 0.05, -31.5).
std::string amountText(qint64 paise);
json amountJson(qint64 paise); // dumps as amountText

} // namespace kestrova
