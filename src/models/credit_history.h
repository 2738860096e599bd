#pragma once
#include "models/order.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The rules of a party's credit history as the credit screen shows it.
namespace credit {

// An entry's time: "createdAt" read as ISO 8601; `now` when it is empty, "null", a single space or unreadable.
QDateTime entryTime(const Order& entry, const QDateTime& now);

// Sorts earliest first with the exchange sort the screen has always used: each position is compared
// with every later one and the two swap when the later time is earlier. Equal times never swap, so
// the order is not stable (times 2, 2, 1 come out 1, B, A). Each time is read once; the times are
// returned in the sorted order.
std::vector<QDateTime> sortEntries(std::vector<Order>& entries, const QDateTime& now);

// "5 January, 2024": the day of each entry's time on the shop's clock (an entry without a time has today's).
std::vector<QString> dateLines(const std::vector<QDateTime>& entryTimes);

// A "Settle" entry is money the party paid: shown green at the left; everything else red at the right.
bool isSettlement(const Order& entry);
// What the credit screen's buttons call an entry of this mode: "Received" for "Settle", else "Given".
QString entryKind(const QString& modeOfPayment);

// A balance as the screens show it: a negative balance is an advance shown without its sign,
// zero or more is due and shown as it is.
struct BalanceView {
    Money shown;
    bool advance;
};
BalanceView balanceView(Money balance);
// "Balance Advance" or "Balance Due".
QString balanceTitle(const BalanceView& view);

// The amount typed into an amount sheet, rupees with at most two decimals, or why it cannot be sent.
struct AmountCheck {
    std::optional<Money> amount; // set when the text may be sent
    QString problem; // empty for text that is no amount: the sheet just stays open
};
// A new entry needs at least a paisa, a correction at least 0; neither more than maxAmount.
AmountCheck checkAmount(const QString& text, Money least);
inline constexpr Money maxAmount = Money::ofRupees(10'000'000); // one crore rupees
inline constexpr Money leastNewEntry = Money::ofPaise(1);

} // namespace credit
