/*
 * Covers the rules behind a party's credit history and its entry form: the order and dates of
 * entries, how a balance is shown, which typed amounts are accepted, and the checks on names,
 * phone numbers and search text. Times flow from an order's createdAt through entryTime into the
 * sort and the date lines, with a given "now" standing in where no time is stored. Amounts are
 * compared in paise, so no floating-point error enters.
 */
#include "models/credit_history.h"
#include "models/input/party_form_rules.h"
#include "support/core/money_expectations.h"
#include "support/core/pinned_time_zone.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Sets only the two fields that the sort and date tests need; the other fields keep their
// defaults.
Order entry(const QString& id, const QString& createdAt)
{
    Order order;
    order.id = id;
    order.createdAt = createdAt;
    return order;
}

// Shows a missing id as "-", so a lost id appears in the comparison instead of dropping out of the
// list.
QStringList idsOf(const std::vector<Order>& orders)
{
    QStringList ids;
    for (const Order& order : orders)
        ids << order.id.value_or("-");
    return ids;
}

// A fixed moment replaces the real clock, which keeps entries without a time predictable. It is
// later than the dated entries below, so undated ones sort last.
const QDateTime now(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());

} // namespace

// The expected orders match comparing a position with each later one and swapping when the later
// entry is older. For A and B at t2 and C at t1, C swaps with A at once and gives C, B, A; a
// stable sort would give C, A, B.
TEST(CreditHistorySort, ExchangeSortKeepsItsUnstableOrder)
{
    struct Case {
        std::vector<std::pair<QString, QString>> entries; // id, createdAt
        QStringList sorted;
    };
    const QString t1 = "2024-01-01T00:00:00.000Z";
    const QString t2 = "2024-01-02T00:00:00.000Z";
    const QString t3 = "2024-01-03T00:00:00.000Z";
    // The row with an offset compares instants, not texts: 05:30 at +05:30 is midnight UTC, one
    // millisecond before B, so A stays first.
    const std::vector<Case> cases = {
        {{{"A", t2}, {"B", t2}, {"C", t1}}, {"C", "B", "A"}}, // equal times are not kept in order
        {{{"A", t3}, {"B", t1}, {"C", t2}}, {"B", "C", "A"}},
        {{{"A", t1}, {"B", t1}, {"C", t1}}, {"A", "B", "C"}},
        {{{"A", ""}, {"B", t1}, {"C", "null"}, {"D", " "}}, {"B", "A", "C", "D"}}, // no time counts as now
        {{{"A", "2024-01-01T05:30:00+05:30"}, {"B", "2024-01-01T00:00:00.001Z"}}, {"A", "B"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Order> orders;
        for (const auto& [id, time] : c.entries)
            orders.push_back(entry(id, time));
        // Sorts the orders in place and returns their times in the same new order, so callers can
        // use one index for both.
        const std::vector<QDateTime> times = credit::sortEntries(orders, now);
        EXPECT_EQ(idsOf(orders), c.sorted) << c.sorted.join(",").toStdString();
        // Sizes must agree before the loop indexes both vectors.
        ASSERT_EQ(times.size(), orders.size());
        for (size_t i = 0; i < orders.size(); ++i)
            EXPECT_EQ(times[i], credit::entryTime(orders[i], now)) << "each time stays with its entry";
    }
}

TEST(CreditHistoryLines, DateOnTheShopsClockAndTodayWithoutATime)
{
    // Must come before the times are read and formatted, so that the zone of the machine does not
    // decide the day shown.
    const PinnedTimeZone india("Asia/Kolkata");
    struct Case {
        QString createdAt;
        QString line;
    };
    const std::vector<Case> cases = {
        {"2024-01-05T18:00:00.000Z", "5 January, 2024"}, // 23:30 in India
        {"2024-12-31T18:30:00.000Z", "1 January, 2025"}, // just after midnight in India
        {"2024-12-31T23:59:59.999", "31 December, 2024"}, // a local time stays as written
        {"", "1 March, 2024"},
        {"null", "1 March, 2024"},
    };
    std::vector<QDateTime> times;
    // The two rows without a time take noon UTC on 1 March, which is 17:30 in India and still the
    // same day.
    for (const Case& c : cases)
        times.push_back(credit::entryTime(entry("x", c.createdAt), now));
    // Formats the whole list in one call and returns one line per time, in the same order.
    const std::vector<QString> lines = credit::dateLines(times);
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lines[i], cases[i].line) << cases[i].createdAt.toStdString();
}

// A negative balance is an advance and loses its sign, so -30000 paise shows "300"; zero counts as
// due. The text drops trailing zeros, giving "31.5" for 3150 paise, but keeps the paise of a small
// sum, "0.05" for 5.
TEST(CreditHistoryLines, BalanceShowsAdvanceWithoutSignAndDueAsItIs)
{
    struct Case {
        qint64 balance; // paise
        QString shown;
        bool advance;
        QString title;
    };
    const std::vector<Case> cases = {
        {-30000, "300", true, "Balance Advance"}, {-100, "1", true, "Balance Advance"},
        {-5, "0.05", true, "Balance Advance"},    {0, "0", false, "Balance Due"},
        {25000, "250", false, "Balance Due"},     {3150, "31.5", false, "Balance Due"},
    };
    for (const Case& c : cases) {
        const credit::BalanceView view = credit::balanceView(Money::ofPaise(c.balance));
        EXPECT_EQ(view.shown.text(), c.shown) << c.balance;
        EXPECT_EQ(view.advance, c.advance) << c.balance;
        EXPECT_EQ(credit::balanceTitle(view), c.title) << c.balance;
    }
    EXPECT_TRUE(credit::isSettlement(Order{.modeOfPayment = "Settle"}));
    EXPECT_FALSE(credit::isSettlement(Order{.modeOfPayment = "Credit"}));
    // An order without a payment mode is not a settlement, in line with the "Given" that an empty
    // mode gets below.
    EXPECT_FALSE(credit::isSettlement(Order{}));
    EXPECT_EQ(credit::entryKind("Settle"), "Received");
    EXPECT_EQ(credit::entryKind("Credit"), "Given");
    EXPECT_EQ(credit::entryKind(""), "Given") << "an entry without a mode shows red, as money given";
}

// There are three outcomes: an amount, an explained refusal, or silence. A number outside the
// range is explained, while empty text, letters, the exponent form "1e3" and a third decimal, as
// in "5.505", yield neither an amount nor a message.
TEST(CreditAmount, AmountsWithAtMostTwoDecimalsInRangeAreSentOthersExplainedOrIgnored)
{
    struct Case {
        QString text;
        // The lower bound is the caller's choice and is inclusive: "0" passes with a bound of
        // zero, but is refused with a message when the bound is one rupee.
        Money least;
        std::optional<qint64> paise;
        bool explained;
    };
    const Money rupee = Money::ofRupees(1);
    // The upper bound is inclusive as well: 10000000 rupees is 1'000'000'000 paise and passes,
    // while one paisa more is refused. The last row does not fit in 64 bits and must still be
    // reported as out of range, not wrap around into a valid amount.
    const std::vector<Case> cases = {
        {"500", rupee, 50000, false},
        {" 500 ", rupee, 50000, false},
        {"10000000", rupee, 1'000'000'000, false},
        {"0", Money(), 0, false},
        {"5.5", rupee, 550, false},
        {"31.50", rupee, 3150, false},
        {"0.01", credit::leastNewEntry, 1, false},
        {"", rupee, std::nullopt, false},
        {"5.505", rupee, std::nullopt, false},
        {"abc", rupee, std::nullopt, false},
        {"1e3", rupee, std::nullopt, false},
        {"0", rupee, std::nullopt, true},
        {"0", credit::leastNewEntry, std::nullopt, true},
        {"0.99", rupee, std::nullopt, true},
        {"-200", rupee, std::nullopt, true},
        {"-1", Money(), std::nullopt, true},
        {"10000001", rupee, std::nullopt, true},
        {"10000000.01", rupee, std::nullopt, true},
        {"99999999999999999999999", rupee, std::nullopt, true}, // beyond 64 bits
    };
    for (const Case& c : cases) {
        const credit::AmountCheck check = credit::checkAmount(c.text, c.least);
        EXPECT_EQ(paiseOf(check.amount), c.paise) << c.text.toStdString();
        EXPECT_EQ(!check.problem.isEmpty(), c.explained) << c.text.toStdString();
    }
    // The message names the bound that was passed in, and groups the upper limit in the Indian
    // way, so ten million reads 1,00,00,000.
    EXPECT_EQ(credit::checkAmount("-5", rupee).problem, "Enter an amount from ₹1 to ₹1,00,00,000");
    EXPECT_EQ(credit::checkAmount("-5", credit::leastNewEntry).problem, "Enter an amount from ₹0.01 to ₹1,00,00,000");
}

// The form checks return a message for bad input and nullopt when the field is fine. The pairs sit
// at the limits: two letters fail and three pass, nine digits fail and ten pass.
TEST(PartyFormRules, FieldsSearchTextAndTabKinds)
{
    EXPECT_EQ(party_rules::checkName("Ra"), "Minimum 3 character");
    EXPECT_EQ(party_rules::checkName("Ram"), std::nullopt);
    EXPECT_EQ(party_rules::checkPhoneNumber("987654321"), "Minimum 10-digit");
    EXPECT_EQ(party_rules::checkPhoneNumber("9876543210"), std::nullopt);

    // Suggestions are asked for when the text is neither blank nor a whole number. Spaces around
    // the digits or a minus sign do not change that, but one letter does, as in "98x".
    const std::vector<std::pair<QString, bool>> searches = {
        {"Ram", true},  {"Ram 2", true}, {"12345", false}, {" 12345 ", false},
        {"-12", false}, {"", false},     {"  ", false},    {"98x", true},
    };
    for (const auto& [text, asks] : searches)
        EXPECT_EQ(party_rules::asksForSuggestions(text), asks) << text.toStdString();

    EXPECT_EQ(party_rules::typeOfTab(0), "customer");
    EXPECT_EQ(party_rules::typeOfTab(1), "supplier");
    // Index 2 gives the same kind as index 1, so the mapping is not limited to the first two tabs.
    EXPECT_EQ(party_rules::typeOfTab(2), "supplier");
}
