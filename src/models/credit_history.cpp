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

void sortEntries(std::vector<Order>& entries, const QDateTime& now)
{
    std::vector<qint64> times;
    times.reserve(entries.size());
    for (const Order& entry : entries)
        times.push_back(entryTime(entry, now).toMSecsSinceEpoch());
    for (size_t first = 0; first < entries.size(); ++first) {
        for (size_t later = first + 1; later < entries.size(); ++later) {
            if (times[later] < times[first]) {
                std::swap(times[later], times[first]);
                std::swap(entries[later], entries[first]);
            }
        }
    }
}

QString dateLine(const Order& entry, const QDateTime& today)
{
    return conventions::formatDate(entryTime(entry, today), QStringLiteral("d MMMM, yyyy"));
}

bool isSettlement(const Order& entry)
{
    return entry.modeOfPayment == QLatin1String("Settle");
}

BalanceView balanceView(qint64 balance)
{
    return balance < 0 ? BalanceView{-balance, true} : BalanceView{balance, false};
}

QString balanceTitle(const BalanceView& view)
{
    return view.advance ? QStringLiteral("Balance Advance") : QStringLiteral("Balance Due");
}

AmountCheck checkAmount(const QString& text, qint64 least)
{
    if (!conventions::isWholeNumberText(text))
        return {};
    const QString range = QStringLiteral("Enter an amount from ₹%1 to ₹%2")
                              .arg(least)
                              .arg(QLocale(QLocale::English, QLocale::India).toString(maxAmount));
    bool fits = false;
    const qint64 amount = text.trimmed().toLongLong(&fits);
    if (!fits || amount < least || amount > maxAmount)
        return {std::nullopt, range};
    return {amount, QString()};
}

} // namespace credit
