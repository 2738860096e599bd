/*
 * Pins down the text conventions for numbers, JSON values and dates that other code shows, stores
 * or sends. Most tests are tables of an input and its exact expected text, so a changed digit,
 * space or padding fails. Two-decimal rounding gets a second test that compares it with an
 * independent calculation on decimal digits. The date tests build their inputs in local time or in
 * UTC on purpose, because the zone of the input decides the text.
 */
#include "conventions/date_text.h"
#include "conventions/json_text.h"
#include "conventions/number_text.h"

#include <QTimeZone>
#include <array>
#include <charconv>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

using namespace conventions;

// The text is the shortest that reads back as the same double, so 0.1 + 0.2 shows its long tail.
// Whole numbers gain ".0", but a value written with an exponent, such as 1e+21, does not.
TEST(NumberText, ShortestDoubleKeepsAFractionalPart)
{
    const std::vector<std::pair<double, const char*>> cases = {
        {100.0, "100.0"}, {84.75, "84.75"}, {0.1 + 0.2, "0.30000000000000004"}, {0.0, "0.0"}, {-7.5, "-7.5"},
        {15.25, "15.25"}, {1e21, "1e+21"},  {123456789012.0, "123456789012.0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(shortestDouble(value), text) << value;
}

// Rounding must look at the exact binary value. Multiplying by 100 first would go wrong: 2.675 is
// stored just below its decimal form, yet 2.675 * 100 comes out as exactly 267.5 and would round
// up to 2.68.
TEST(NumberText, TwoDecimalsRoundsTheExactValueHalfAwayFromZero)
{
    const std::vector<std::pair<double, const char*>> cases = {
        {0.125, "0.13"}, // exact tie: away from zero
        {18, "18.00"},
        {2.675, "2.67"}, // the double is just below 2.675
        {7.625, "7.63"}, // exact tie
        {-0.125, "-0.13"},
        {99.995, "100.00"}, // the double is just above: carries into a new digit
        {9.999, "10.00"},
        {-0.001, "0.00"}, // no negative zero
        {84.745762711864406, "84.75"},
        {1e15 + 0.5, "1000000000000000.50"},
        {0.005, "0.01"}, // the double is just above
        {0.015, "0.01"}, // just below
        {1e22, "10000000000000000000000.00"}, // exactly a double
        {5e-324, "0.00"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(twoDecimals(value), text) << value;
}

// Against the value's exact decimal expansion (a double has at most 1074 fraction digits), over
// random figures and every tie of a shop's range.
TEST(NumberText, TwoDecimalsAgreesWithTheExactExpansion)
{
    // Reference result built from digits alone. 1100 fraction digits exceed the 1074 a double can
    // need, so to_chars writes the value in full and does no rounding of its own.
    const auto exactly = [](double value) {
        std::array<char, 1500> buffer{};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                       std::chars_format::fixed, 1100)
                             .ptr;
        const std::string exact(buffer.data(), end);
        const auto point = exact.find('.');
        // Joins the whole part and the first two decimals without the point, so a carry can run
        // through them as one number: 0.125 gives "012".
        std::string digits = exact.substr(0, point) + exact.substr(point + 1, 2);
        // The third decimal settles it alone: from 5 upwards the value is at or above the half,
        // and a tie goes away from zero. So "012" becomes "013", and later "0.13".
        if (exact[point + 3] >= '5') {
            // Carries through trailing nines. For 99.995 the digits "9999" turn into "0000" and i
            // ends at -1, so a leading 1 is put in front and the text becomes "100.00".
            int i = int(digits.size()) - 1;
            for (; i >= 0 && digits[std::size_t(i)] == '9'; --i)
                digits[std::size_t(i)] = '0';
            // The casts to void give both branches the same type, which the conditional operator
            // needs here.
            i < 0 ? void(digits.insert(digits.begin(), '1')) : void(++digits[std::size_t(i)]);
        }
        std::string text = digits.substr(0, digits.size() - 2) + '.' + digits.substr(digits.size() - 2);
        // The sign was dropped before printing and comes back only if a nonzero digit is left, so
        // -0.001 gives "0.00".
        if (value < 0 && text.find_first_not_of("0.") != std::string::npos)
            text.insert(text.begin(), '-');
        return QString::fromStdString(text);
    };
    // A fixed seed repeats the same sequence, so a failing value turns up again on the next run.
    std::mt19937_64 random(7);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        values.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(random));
        values.push_back(double(random() % 100000000) / 1000.0); // three decimals, as typed
        // An odd numerator gives a third decimal of 5 and nothing after it, as in 3 / 8 = 0.375,
        // so about half of these are exact ties.
        values.push_back(double(random() % 1000000) / 8.0); // exact eighths: ties at the half-cent
    }
    // Stops at the first mismatch, since a broken rule could otherwise report thousands of values.
    for (const double value : values)
        ASSERT_EQ(twoDecimals(value), exactly(value)) << value;
}

// Surrounding spaces are accepted, but the whole text must be one finite number: a trailing
// letter, a thousands comma, "inf", "nan" and the overflowing 1e999 give no value, and so does the
// word "null".
TEST(NumberText, ReadsTheNumberATypedOrStoredFigureHolds)
{
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"18.00", 18.0},        {"100", 100.0},
        {" 12.5 ", 12.5},       {"-3", -3.0},
        {"1e2", 100.0},         {".5", 0.5},
        {"", std::nullopt},     {"abc", std::nullopt},
        {"12a", std::nullopt},  {"1,000", std::nullopt},
        {"null", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt},  {"1e999", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(readNumber(QString::fromUtf8(text)), value) << text;
    // The numeric variant follows the same exact-value rule as the text one, so 2.675 goes down
    // and the tie 0.125 goes up.
    EXPECT_EQ(roundToTwoDecimals(0.004), 0.0);
    EXPECT_EQ(roundToTwoDecimals(0.125), 0.13);
    EXPECT_EQ(roundToTwoDecimals(2.675), 2.67);
}

// An integer and a double stay distinct, "18" against "18.0", while the string "18" loses its
// quotes and reads like the integer. A missing key and a null value give the same text.
TEST(JsonText, WritesEveryKindOfValue)
{
    const json object = json::parse(R"({"n":null,"i":18,"f":18.0,"s":"18","b":true,"neg":-3,"a":[1,2]})");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"n", "null"}, {"missing", "null"}, {"i", "18"},   {"f", "18.0"},
        {"s", "18"},   {"b", "true"},       {"neg", "-3"}, {"a", "[1,2]"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(jsonText(object, key), text) << key;
    // Looking up a key in something that is not an object yields "null" instead of an exception.
    EXPECT_EQ(jsonText(json::array(), "x"), "null");
}

TEST(DateText, DateTimeKeyAddsMicrosecondsOnlyWhenPresent)
{
    using namespace std::chrono;
    const QDateTime local(QDate(2024, 1, 5), QTime(13, 45, 12, 345));
    // Starts from whole milliseconds, so the microsecond digits below come only from what is
    // added. They are padded to three places: 5 gives "005".
    const auto base = system_clock::time_point(milliseconds(local.toMSecsSinceEpoch()));
    EXPECT_EQ(dateTimeKey(base), "2024-01-05 13:45:12.345");
    EXPECT_EQ(dateTimeKey(base + microseconds(678)), "2024-01-05 13:45:12.345678");
    EXPECT_EQ(dateTimeKey(base + microseconds(5)), "2024-01-05 13:45:12.345005");
}

// Milliseconds are cut off, not rounded: 00:00:09.999 stays at second 09.
TEST(DateText, InvoiceNumberIsDayMonthYearHourMinuteSecondInLocalTime)
{
    const std::vector<std::pair<QDateTime, const char*>> cases = {
        {QDateTime(QDate(2024, 1, 5), QTime(13, 45, 12)), "05012024134512"},
        {QDateTime(QDate(2026, 12, 31), QTime(0, 0, 9, 999)), "31122026000009"},
        {QDateTime(QDate(2025, 7, 4), QTime(23, 59, 59)), "04072025235959"},
    };
    for (const auto& [when, number] : cases) {
        EXPECT_EQ(invoiceNumber(when), number);
        EXPECT_EQ(invoiceNumber(when.toUTC()), number) << "a UTC time is written in local time";
    }
}

// Quoted results show the padding rules: "hh" writes 05 and "d" writes 5, while the "jm" skeleton
// gives the hour without a leading zero.
TEST(DateText, LdmlPatternsInEnglish)
{
    const QDateTime utc(QDate(2024, 3, 5), QTime(17, 8, 9), QTimeZone::utc());
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"dd MMM, yyyy", "05 Mar, 2024"},
        {"hh:mm a", "05:08 PM"},
        {"dd/MM/yyyy", "05/03/2024"},
        {"dd-MM-yyyy", "05-03-2024"},
        {"EEEE, d MMMM y", "Tuesday, 5 March 2024"},
        {"yyyy-MM-dd HH:mm", "2024-03-05 17:08"},
    };
    for (const auto& [pattern, text] : cases)
        EXPECT_EQ(formatDate(utc, pattern), text) << pattern;
    EXPECT_EQ(formatSkeleton(utc, "jm"), "5:08 PM");
    // Twelve hours earlier is 05:08 on the same day, so only the day half changes.
    EXPECT_EQ(formatSkeleton(utc.addSecs(-12 * 3600), "jm"), "5:08 AM");
}

// A QDateTime built without a zone is local, so the text must repeat its clock time in whatever
// zone the test runs.
TEST(DateText, LocalTimesFormatInTheLocalZone)
{
    const QDateTime local(QDate(2023, 12, 9), QTime(9, 30));
    EXPECT_EQ(formatDate(local, "dd-MM-yyyy HH:mm"), "09-12-2023 09:30");
}

TEST(DateText, ParsesIsoTimestampsAndRejectsOthers)
{
    const auto parsed = parseIsoDateTime("2024-03-05T17:08:09.123Z");
    ASSERT_TRUE(parsed.has_value());
    // Compares in UTC, so the check includes the milliseconds and the meaning of the trailing Z.
    EXPECT_EQ(parsed->toUTC(), QDateTime(QDate(2024, 3, 5), QTime(17, 8, 9, 123), QTimeZone::utc()));
    EXPECT_FALSE(parseIsoDateTime("yesterday").has_value());
    EXPECT_FALSE(parseIsoDateTime("").has_value());
}
