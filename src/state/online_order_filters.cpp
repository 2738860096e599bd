/*
 * Holds the rules that narrow a list of online orders by state label or by date. Picked dates
 * travel as ISO texts lying one day outside the choice, and the range filter parses them back and
 * compares strictly, so both picked days count. Each filter returns a new list and leaves its
 * input alone.
 */
#include "state/online_order_filters.h"

namespace online_order {

const QStringList& stateLabels()
{
    // Built on the first call and then shared by reference.
    static const QStringList labels = {allLabel,
                                       pendingLabel,
                                       QStringLiteral("CONFIRMED"),
                                       QStringLiteral("ON THE WAY"),
                                       QStringLiteral("DELIVERED"),
                                       QStringLiteral("COMPLETED"),
                                       QStringLiteral("RETURNED"),
                                       QStringLiteral("REJECTED")};
    return labels;
}

bool dateRowShown(const QString& label)
{
    return label != pendingLabel && label != QLatin1String("CONFIRMED");
}

std::vector<OnlineOrder> withState(const std::vector<OnlineOrder>& orders, const QString& label)
{
    // "ON THE WAY" matches the status "on the way". "ALL" has no special case here, so callers
    // must handle it first.
    const QString wanted = label.toLower();
    std::vector<OnlineOrder> matching;
    for (const OnlineOrder& order : orders)
        if (status(order) == wanted)
            matching.push_back(order);
    return matching;
}

QString startBound(const QDate& picked)
{
    // Calendar arithmetic crosses month ends: 2024-03-01 gives "2024-02-29".
    return picked.addDays(-1).toString(Qt::ISODate);
}

QString endBound(const QDate& picked)
{
    return picked.addDays(1).toString(Qt::ISODate);
}

std::vector<OnlineOrder> between(const std::vector<OnlineOrder>& orders, const QString& startText,
                                 const QString& endText)
{
    const QDate after = QDate::fromString(startText, Qt::ISODate);
    const QDate before = QDate::fromString(endText, Qt::ISODate);
    std::vector<OnlineOrder> matching;
    for (const OnlineOrder& order : orders) {
        const QDate date = QDate::fromString(dateText(order), Qt::ISODate);
        // Picks of 10 and 12 May arrive as the bounds 9 and 13 May, so orders of the 10th, 11th
        // and 12th match.
        if (date.isValid() && date > after && date < before)
            matching.push_back(order);
    }
    return matching;
}

} // namespace online_order
