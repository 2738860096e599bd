#pragma once
#include "models/online_order.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The online order screen's filters: by the state of an order's first line, and by a date range
// whose bounds lie one day outside the picked dates.
namespace online_order {

inline const QString allLabel = QStringLiteral("ALL");
inline const QString pendingLabel = QStringLiteral("PENDING");
inline const QString startHint = QStringLiteral("Start date");
inline const QString endHint = QStringLiteral("End date");

// The drop-down's entries, in order.
const QStringList& stateLabels();

// False for "PENDING" and "CONFIRMED".
bool dateRowShown(const QString& label);

// The orders whose first line's status is `label` in lower case, in order.
std::vector<OnlineOrder> withState(const std::vector<OnlineOrder>& orders, const QString& label);

// The lower bound for a picked start date: the day before, as yyyy-MM-dd.
QString startBound(const QDate& picked);
// The upper bound for a picked end date: the day after.
QString endBound(const QDate& picked);

// The orders dated strictly between the two bound texts, in order; an order without a readable
// date matches no range.
std::vector<OnlineOrder> between(const std::vector<OnlineOrder>& orders, const QString& startText,
                                 const QString& endText);

} // namespace online_order
