/*
 * Pins down how amounts enter and leave Money, which counts whole paise: from doubles, typed text
 * and JSON, and back to text and JSON. Doubles are rounded to the nearest paisa, whereas typed
 * text with a third decimal is refused. Amounts that cannot be held give an empty optional from
 * fromRupees and fromText, but a ReadError when read from JSON.
 */
#include "models/json_reader.h"
#include "models/json_writer.h"
#include "models/money.h"
#include "support/core/money_expectations.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using models::json;

// Rounding has to look at the exact value of the double, not at a product. 2.675 is stored
// slightly below its written value, so it gives 267 paise; multiplied by 100 as a double it
// becomes 267.5 and would round to 268.
TEST(Money, ADoubleBecomesPaiseByTwoDecimalsHalfAwayFromZeroOnItsExactValue)
{
    const struct {
        double rupees;
        std::optional<qint64> paise;
    } cases[] = {
        {0.125, 13}, // an exact tie goes away from zero
        {-0.125, -13},
        {1.005, 100}, // the double lies just below 1.005
        {2.675, 267}, // just below
        {0.005, 1}, // just above
        {10.5, 1050},
        {0.3, 30},
        {0.1 + 0.2, 30},
        {-7.5, -750},
        {-0.001, 0},
        {99.995, 10000}, // just above: carries into the rupees
        {31.5, 3150},
        {1e12 + 0.25, 100'000'000'000'025},
        {double(Money::maxRupees), Money::maxRupees * 100},
        {double(Money::maxRupees) * 2, std::nullopt},
        {-double(Money::maxRupees) * 2, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paiseOf(Money::fromRupees(c.rupees)), c.paise) << c.rupees;
}

// The three forms differ only in the zeros they keep: 3200 paise is "32", "32.0" or "32.00".
TEST(Money, TextsWriteWholeRupeesAsTodayAndPaiseWithoutATrailingZero)
{
    const struct {
        // For -50 the whole rupees are 0, so the minus sign has to be written separately from
        // them. The last amount has more digits than a double can hold exactly, so a detour
        // through double would change its paise.
        qint64 paise;
        const char *text, *decimal, *twoDecimals;
    } cases[] = {
        {3200, "32", "32.0", "32.00"},
        {3150, "31.5", "31.5", "31.50"},
        {1025, "10.25", "10.25", "10.25"},
        {5, "0.05", "0.05", "0.05"},
        {0, "0", "0.0", "0.00"},
        {-50, "-0.5", "-0.5", "-0.50"},
        {-30000, "-300", "-300.0", "-300.00"},
        {123'456'789'012'345'67, "123456789012345.67", "123456789012345.67", "123456789012345.67"},
    };
    for (const auto& c : cases) {
        const Money amount = Money::ofPaise(c.paise);
        EXPECT_EQ(amount.text(), c.text) << c.paise;
        EXPECT_EQ(amount.decimalText(), c.decimal) << c.paise;
        EXPECT_EQ(amount.twoDecimalsText(), c.twoDecimals) << c.paise;
    }
}

// Spaces around the amount, a sign and a missing whole part are accepted; an exponent, a thousands
// comma or a point with no digits after it is not.
TEST(Money, TypedTextTakesAtMostTwoDecimals)
{
    const struct {
        const char* text;
        std::optional<qint64> paise;
    } cases[] = {
        {"500", 50000},
        {" 31.5 ", 3150},
        {"31.50", 3150},
        {"0.05", 5},
        {".5", 50},
        {"-2", -200},
        {"+7.25", 725},
        {"10.505", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"abc", std::nullopt},
        {"5.", std::nullopt},
        {"1,000", std::nullopt},
        {"99999999999999999999999", std::nullopt}, // the shape of an amount, beyond the range
    };
    for (const auto& c : cases)
        EXPECT_EQ(paiseOf(Money::fromText(c.text)), c.paise) << c.text;
    // isAmountText judges the form alone, so text that passes it can still give no amount from
    // fromText.
    EXPECT_TRUE(Money::isAmountText("99999999999999999999999"));
    EXPECT_FALSE(Money::isAmountText("10.505"));
}

TEST(Money, ArithmeticStaysInPaise)
{
    const Money price = *Money::fromRupees(10.50);
    EXPECT_EQ(price * 3, Money::ofPaise(3150));
    EXPECT_EQ(Money::ofRupees(32) - price * 3, Money::ofPaise(50));
    EXPECT_EQ(-price, Money::ofPaise(-1050));
    // A default Money is zero. Ten doubles of 0.1 add up to slightly less than 1, but ten times 10
    // paise is exactly 100.
    Money sum;
    for (int line = 0; line < 10; ++line)
        sum += *Money::fromRupees(0.1);
    EXPECT_EQ(sum, Money::ofRupees(1)) << "ten times 0.1 is exactly one rupee";
    EXPECT_LT(Money::ofPaise(-1), Money());
}

// A missing field and a null both read as no amount.
TEST(MoneyOnTheWire, ReadsIntegersAndDecimalsAndWritesWholeAmountsAsIntegers)
{
    const struct {
        const char* body;
        std::optional<qint64> paise;
    } reads[] = {
        {R"({"total":32})", 3200},     {R"({"total":31.5})", 3150},         {R"({"total":10.25})", 1025},
        {R"({"total":-300})", -30000}, {R"({"total":0.125})", 13}, // more decimals than sent: the rounding at the edge
        {R"({"total":32.0})", 3200},   {R"({"total":null})", std::nullopt}, {R"({})", std::nullopt},
    };
    for (const auto& c : reads)
        EXPECT_EQ(paiseOf(models::optionalMoney(json::parse(c.body), "total")), c.paise) << c.body;
    // A value of the wrong type or beyond the range must throw, so that it is not mistaken for an
    // absent amount.
    for (const char* broken :
         {R"({"total":"32"})", R"({"total":true})", R"({"total":1e300})", R"({"total":18446744073709551615})"})
        EXPECT_THROW(models::optionalMoney(json::parse(broken), "total"), models::ReadError) << broken;

    EXPECT_EQ(models::amountJson(Money::ofRupees(32)).dump(), "32");
    EXPECT_EQ(models::amountJson(Money::ofPaise(3150)).dump(), "31.5");
    EXPECT_EQ(models::amountJson(Money::ofPaise(1025)).dump(), "10.25");
    EXPECT_EQ(models::amountJson(Money::ofPaise(-5)).dump(), "-0.05");
    // Writing and reading back must return the same paise: 3150 goes out as 31.5 and comes back as
    // 3150. An empty result would fail the comparison too.
    for (qint64 paise : {1, 7, 10, 99, 3150, 123'456'789, -1025})
        EXPECT_EQ(models::optionalMoney(json{{"total", models::amountJson(Money::ofPaise(paise))}}, "total"),
                  Money::ofPaise(paise))
            << paise;
}
