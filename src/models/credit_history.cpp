/*
 * Puts a party's entries in time order and words their dates, balances and typed amounts.
 * sortEntries reads each time through entryTime and hands the times back in sorted order, so
 * dateLines can take them without parsing again. The balance and amount functions work on Money
 * and touch no entries.
 */
#include "models/credit_history.h"

#include "conventions/date_text.h"
#include "conventions/number_text.h"

#include <QLocale>

namespace credit {

QDateTime entryTime(const Order& entry, const QDateTime& now)
{
    const QString& text = entry.createdAt;
    if (text.isEmpty() || text == QLatin1String("null") || text == QLatin1String(" "))
        return now;
    return conventions::parseIsoDateTime(text).value_or(now);
}

std::vector<QDateTime> sortEntries(std::vector<Order>& entries, const QDateTime& now)
{
    // The exchanges run on positions and read-once times; the entries move once at the end.
    std::vector<size_t> positions(entries.size());
    // Milliseconds since the epoch compare as plain integers, so times read in different zones
    // still order by instant.
    std::vector<qint64> moments;
    std::vector<QDateTime> times;
    times.reserve(entries.size());
    moments.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        positions[i] = i;
        times.push_back(entryTime(entries[i], now));
        moments.push_back(times.back().toMSecsSinceEpoch());
    }
    // After each outer pass, `first` holds the smallest moment still unplaced. Another sort, even
    // a stable one, could leave entries with equal times in a different order.
    for (size_t first = 0; first < entries.size(); ++first) {
        for (size_t later = first + 1; later < entries.size(); ++later) {
            if (moments[later] < moments[first]) {
                std::swap(moments[later], moments[first]);
                std::swap(positions[later], positions[first]);
            }
        }
    }
    std::vector<Order> sorted;
    std::vector<QDateTime> sortedTimes;
    sorted.reserve(entries.size());
    sortedTimes.reserve(entries.size());
    // `times` was never swapped and is still in reading order, so it is looked up by position.
    // Each position occurs once, so no entry is moved from twice.
    for (size_t position : positions) {
        sorted.push_back(std::move(entries[position]));
        sortedTimes.push_back(times[position]);
    }
    entries = std::move(sorted);
    return sortedTimes;
}

std::vector<QString> dateLines(const std::vector<QDateTime>& entryTimes)
{
    const conventions::ShopClockFormat pattern(QStringLiteral("d MMMM, yyyy"));
    std::vector<QString> lines;
    lines.reserve(entryTimes.size());
    for (const QDateTime& time : entryTimes)
        lines.push_back(pattern.format(time));
    return lines;
}

bool isSettlement(const Order& entry)
{
    return entry.modeOfPayment == QLatin1String("Settle");
}

QString entryKind(const QString& modeOfPayment)
{
    return modeOfPayment == QLatin1String("Settle") ? QStringLiteral("Received") : QStringLiteral("Given");
}

BalanceView balanceView(Money balance)
{
    // A balance of -250 rupees comes out as 250 with `advance` set.
    return balance < Money() ? BalanceView{-balance, true} : BalanceView{balance, false};
}

QString balanceTitle(const BalanceView& view)
{
    return view.advance ? QStringLiteral("Balance Advance") : QStringLiteral("Balance Due");
}

AmountCheck checkAmount(const QString& text, Money least)
{
    if (!Money::isAmountText(text))
        return {};
    const QString range
        = QStringLiteral("Enter an amount from ₹%1 to ₹%2")
              .arg(least.text(), QLocale(QLocale::English, QLocale::India).toString(maxAmount.paise() / 100));
    const std::optional<Money> amount = Money::fromText(text);
    // Text that has the shape of an amount but that Money::fromText turns down gets the range
    // message too, not the silent result above.
    if (!amount || *amount < least || *amount > maxAmount)
        return {std::nullopt, range};
    return {amount, QString()};
}

} // namespace credit
