/*
 * Checks how an expense and the input of the expense form are read from JSON, and how that input
 * is written back as a request body. Each test parses a short JSON text, hands it to a reader and
 * compares the fields, or expects models::ReadError when the text does not fit. The record reader
 * insists on a creation time, while the form input takes the amount as text and leaves the time
 * empty. The tests share no state and can run in any order.
 */
#include "models/expense.h"
#include "models/input/expense_form_input.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using models::json;

TEST(ExpenseRecord, ReadsEveryKeyAndKeepsAUtcTimeUtc)
{
    const Expense expense = Expense::fromMap(json::parse(R"({"_id":"e1","header":"Rent","amount":2500,
        "description":"March","modeOfPayment":"Cash","createdAt":"2024-01-05T18:00:00.000Z","__v":0})"));
    EXPECT_EQ(expense.id, "e1");
    EXPECT_EQ(expense.header, "Rent");
    EXPECT_EQ(expense.amount, 2500);
    EXPECT_EQ(expense.description, "March");
    EXPECT_EQ(expense.modeOfPayment, "Cash");
    EXPECT_EQ(expense.createdAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(expense.createdAt, QDateTime(QDate(2024, 1, 5), QTime(18, 0), QTimeZone::utc()));

    // Apart from the time, absent keys are allowed, and an explicit null counts as an absent one.
    const Expense bare = Expense::fromMap(json::parse(R"({"createdAt":"2024-01-05T18:00:00Z","description":null})"));
    EXPECT_FALSE(bare.header || bare.amount || bare.description || bare.modeOfPayment || bare.id);
}

TEST(ExpenseRecord, WrongTypesAndAMissingOrBadTimeFailTheRead)
{
    // Texts four to eight carry a valid time, so only the wrong type of their other key can cause
    // the throw.
    const char* const cases[] = {
        R"({"header":"Rent"})",
        R"({"createdAt":"yesterday"})",
        R"({"createdAt":20240105})",
        R"({"createdAt":"2024-01-05T18:00:00Z","amount":"250"})",
        R"({"createdAt":"2024-01-05T18:00:00Z","amount":250.5})",
        R"({"createdAt":"2024-01-05T18:00:00Z","header":5})",
        R"({"createdAt":"2024-01-05T18:00:00Z","_id":7})",
        R"({"createdAt":"2024-01-05T18:00:00Z","__v":"1"})",
        R"(["createdAt"])",
    };
    for (const char* text : cases)
        EXPECT_THROW(Expense::fromMap(json::parse(text)), models::ReadError) << text;
}

TEST(ExpenseRecord, ListKeepsTheOrderAndOneBrokenElementFailsItAll)
{
    // The later date stands first, so a reader that sorted by time would return A before B and
    // fail here.
    const auto list = readExpenseList(json::parse(
        R"([{"header":"B","createdAt":"2024-01-02T00:00:00Z"},{"header":"A","createdAt":"2024-01-01T00:00:00Z"}])"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].header, "B");
    EXPECT_EQ(list[1].header, "A");
    EXPECT_TRUE(readExpenseList(json::array()).empty());
    EXPECT_THROW(readExpenseList(json::parse(R"([{"createdAt":"2024-01-02T00:00:00Z"},{"header":"A"}])")),
                 models::ReadError);
    // A null is not taken for an empty list: json::array() gives no expenses, json() throws.
    EXPECT_THROW(readExpenseList(json()), models::ReadError);
}

TEST(ExpenseFormInputRecord, ReadsTextFormsForEditingAndLeavesTheTimeOut)
{
    const auto input = ExpenseFormInput::fromMap(json::parse(
        R"({"_id":"e1","header":"Rent","amount":250,"modeOfPayment":"Bank Transfer","description":null,"createdAt":"2024-01-05T18:00:00Z"})"));
    EXPECT_EQ(input.id, "e1");
    EXPECT_EQ(input.header, "Rent");
    EXPECT_EQ(input.amount, "250");
    EXPECT_EQ(input.modeOfPayment, "Bank Transfer");
    EXPECT_FALSE(input.description.has_value());
    EXPECT_FALSE(input.createdAt.has_value());
}

TEST(ExpenseFormInputRecord, BodyHasAllSixKeysInOrderWithNullsAndTheAmountAsText)
{
    using namespace std::chrono;
    // A QDateTime built without a zone is in local time, so the expected text below holds in
    // whichever zone the test runs.
    const qint64 localMs = QDateTime(QDate(2024, 1, 5), QTime(13, 45, 12, 345)).toMSecsSinceEpoch();
    const system_clock::time_point at{milliseconds(localMs)};

    ExpenseFormInput input{.header = "Rent", .amount = "250", .modeOfPayment = "Cash", .createdAt = at};
    // Comparing the dumped text checks the key order too, and that unset fields are written as
    // null instead of being left out.
    EXPECT_EQ(input.toMap().dump(),
              R"({"header":"Rent","description":null,"modeOfPayment":"Cash","amount":"250","id":null,)"
              R"("createdAt":"2024-01-05T13:45:12.345"})");

    // The time now has a part below the millisecond, so six decimals are written instead of three:
    // 345 ms and 678 µs give .345678.
    input.createdAt = at + microseconds(678);
    input.id = "e1";
    EXPECT_EQ(input.toMap()["createdAt"], "2024-01-05T13:45:12.345678");
    EXPECT_EQ(input.toMap()["id"], "e1");

    EXPECT_EQ(ExpenseFormInput{}.toMap().dump(),
              R"({"header":null,"description":null,"modeOfPayment":null,"amount":null,"id":null,"createdAt":null})");
}
