/*
 * Checks the filter rules of the online-order grid on one fixed list: which labels exist, which
 * orders a label keeps, and how picked days turn into bounds. The state filter looks at the first
 * line of an order, the date filter at its creation day. Both keep the sequence of the list they
 * are given.
 */
#include "state/online_order_filters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using models::json;

namespace {

OnlineOrder order(const char* id, const char* createdAt, std::optional<const char*> status)
{
    json map{{"_id", id}, {"createdAt", createdAt}};
    // The second line, pending each time, shows up a filter that looks past the first one; without
    // a status the order has no items at all.
    if (status)
        map["items"] = json::array({json{{"status", *status}}, json{{"status", "pending"}}});
    return OnlineOrder::fromJson(map);
}

QStringList idsOf(const std::vector<OnlineOrder>& orders)
{
    QStringList ids;
    for (const OnlineOrder& each : orders)
        ids << each.id.value_or("-");
    return ids;
}

const std::vector<OnlineOrder> orders = {
    order("a", "2024-03-08T00:10:00.000Z", "on the way"),
    order("b", "2024-03-07T23:59:59.000Z", "pending"),
    order("c", "2024-03-06T12:00:00.000Z", "confirmed"),
    order("d", "2024-03-05T00:00:00.000Z", "pending"),
    order("e", "2024-03-04T23:00:00.000Z", "delivered"),
    order("f", "2024", std::nullopt),
    order("g", "", "PENDING"),
};

} // namespace

TEST(OnlineOrderFilters, TheEightLabelsAndWhichHideTheDateRow)
{
    EXPECT_EQ(
        online_order::stateLabels(),
        QStringList({"ALL", "PENDING", "CONFIRMED", "ON THE WAY", "DELIVERED", "COMPLETED", "RETURNED", "REJECTED"}));
    QStringList hiding;
    for (const QString& label : online_order::stateLabels())
        if (!online_order::dateRowShown(label))
            hiding << label;
    EXPECT_EQ(hiding, QStringList({"PENDING", "CONFIRMED"}));
}

TEST(OnlineOrderFilters, AStateLabelMatchesTheFirstLineInLowerCase)
{
    const std::pair<QString, QStringList> cases[] = {
        {"PENDING", {"b", "d"}}, // "g" says "PENDING": statuses are compared as sent
        {"ON THE WAY", {"a"}},   {"CONFIRMED", {"c"}}, {"DELIVERED", {"e"}}, {"REJECTED", {}},
    };
    for (const auto& [label, ids] : cases)
        EXPECT_EQ(idsOf(online_order::withState(orders, label)), ids) << label.toStdString();
}

TEST(OnlineOrderFilters, PickedDatesBecomeBoundsOneDayOutsideAndBothPickedDaysAreKept)
{
    struct Case {
        QDate start;
        QDate end;
        QString startText;
        QString endText;
        QStringList ids;
    };
    // For 5 to 7 March, e on the 4th and a at 00:10 on the 8th fall on the bounds and are left
    // out: whole days are compared and both bounds are exclusive. The whole-year range takes
    // neither f nor g, whose dates are not complete. A start after the end keeps nothing.
    const Case cases[] = {
        {{2024, 3, 5}, {2024, 3, 7}, "2024-03-04", "2024-03-08", {"b", "c", "d"}},
        {{2024, 3, 6}, {2024, 3, 6}, "2024-03-05", "2024-03-07", {"c"}},
        {{2024, 3, 1}, {2024, 3, 1}, "2024-02-29", "2024-03-02", {}},
        {{2024, 1, 1}, {2024, 12, 31}, "2023-12-31", "2025-01-01", {"a", "b", "c", "d", "e"}},
        {{2024, 3, 8}, {2024, 3, 5}, "2024-03-07", "2024-03-06", {}},
    };
    for (const Case& c : cases) {
        const QString startText = online_order::startBound(c.start);
        const QString endText = online_order::endBound(c.end);
        EXPECT_EQ(startText, c.startText);
        EXPECT_EQ(endText, c.endText);
        EXPECT_EQ(idsOf(online_order::between(orders, startText, endText)), c.ids) << c.startText.toStdString();
    }
}
