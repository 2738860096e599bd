// Amounts: rupee figures become paise by one rounding rule, and are written back exactly.
#include "bounds.h"
#include "money.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

TEST(Money, ARupeeFigureBecomesPaiseHalfAwayFromZeroOnItsExactBinaryValue)
{
    // The double as stored decides, not the decimal typed: 2.675 is held slightly below 2.675 and
    // gives 267, though multiplying by 100 first would land on 267.5 and round up. 0.125 is held
    // exactly, so it is a true tie and moves away from zero to 13, and -0.125 to -13.
    const std::pair<double, qint64> cases[] = {
        {0, 0},         {10.5, 1050},      {118.0, 11800},  {0.3, 30},    {94.4, 9440},
        {0.29, 29},     {1.25, 125},       {0.125, 13},     {1.125, 113}, {-0.125, -13},
        {1.005, 100},   {2.675, 267},      {0.005, 1},      {0.0049, 0},  {1.015, 101},
        {999'999'999.99, 99'999'999'999}, {1e9, 100'000'000'000}, {0.1 + 0.2, 30},
    };
    for (const auto& [rupees, paise] : cases)
        EXPECT_EQ(paiseOf(rupees), paise) << rupees;
}

TEST(Money, OnlyAFigureOfAtMostTwoDecimalsIsAnExactAmount)
{
    // Unlike paiseOf, which rounds 0.1 + 0.2 to 30, exactPaise refuses that sum, because the
    // double is not the one nearest to 0.3.
    const std::pair<double, std::optional<qint64>> cases[] = {
        {31.5, 3150},          {10.25, 1025},        {0.05, 5},   {0.01, 1},   {-31.5, -3150},
        {1e12, 100'000'000'000'000}, {0.1 + 0.2, std::nullopt}, {10.255, std::nullopt},
        {0.001, std::nullopt}, {0.125, std::nullopt},
    };
    for (const auto& [rupees, paise] : cases)
        EXPECT_EQ(exactPaise(rupees), paise) << rupees;
}

TEST(Money, AnAmountIsWrittenWholeOrWithItsDecimalsAndTheJsonNumberReadsTheSame)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},       {15000, "150"}, {3150, "31.5"},  {1025, "10.25"}, {5, "0.05"},
        {50, "0.5"},    {-3150, "-31.5"}, {-5, "-0.05"}, {-100, "-1"},
        {100'000'000'000'000, "1000000000000"}, {99'999'999'999'999, "999999999999.99"},
        {999'999'999'999'999, "9999999999999.99"},
    };
    for (const auto& [paise, text] : cases) {
        EXPECT_EQ(amountText(paise), text) << paise;
        // Whole rupees must dump without a fraction: 15000 paise is 150, not 150.0.
        EXPECT_EQ(amountJson(paise).dump(), text) << paise;
    }
    // Every paisa up to ₹ 2,000, and a spread up to the largest balance, read back as written.
    for (qint64 paise = -200'000; paise <= 200'000; ++paise)
        ASSERT_EQ(amountJson(paise).dump(), amountText(paise)) << paise;
    // Tripling (1, 10, 37, 118) reaches the largest balance in few steps while varying the last
    // digits.
    for (qint64 paise = 1; paise <= kMaxBalancePaise; paise = paise * 3 + 7) {
        ASSERT_EQ(amountJson(paise).dump(), amountText(paise)) << paise;
        // The trip back through a double must still count as exact and lose no paisa.
        ASSERT_EQ(exactPaise(json::parse(amountText(paise)).get<double>()), paise) << paise;
    }
}

} // namespace
