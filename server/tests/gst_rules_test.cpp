// The rules under the GST returns: the GSTIN and its check digit, state codes, a line's figures
// in paise, and the return periods.
#include "gst_codes.h"
#include "gst_line.h"
#include "gst_sales.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Each case goes through both gstinProblem and isValidGstin, so the two have to agree that no
// problem means valid. The wording matters too: the swapped 72 also spoils the check character,
// yet the owner has to be told about the state code, so that rule is tested before the check
// digit.
TEST(GstinCheck, TellsValidGstinsFromMistypedOnes)
{
    struct Case {
        const char* gstin;
        bool valid;
        const char* problemHolds; // a word of the problem shown to the owner
    };
    const Case cases[] = {
        {"27AAPFU0939F1ZV", true, ""},
        {"29AAGCB7383J1Z4", true, ""},
        {"24AAFCM8832N1Z0", true, ""},
        {"27AAPFU0939F1ZW", false, "mistyped"}, // the check character changed
        {"27AAPFU0989F1ZV", false, "mistyped"}, // one character of the body changed
        {"72AAPFU0939F1ZV", false, "state code"}, // two characters swapped make no state
        {"27AAPFU0939F1Z", false, "15 characters"},
        {"27AAPFU0939F1ZVV", false, "15 characters"},
        {"", false, "15 characters"},
        {"27aapfu0939f1zv", false, "capitals"},
        {"27AAPFU0939F1Z-", false, "letters and digits"},
        {"40AAPFU0939F1Z7", false, "state code"}, // a right check digit, no such state
    };
    for (const Case& c : cases) {
        const auto problem = gstinProblem(QString::fromLatin1(c.gstin));
        EXPECT_EQ(!problem, c.valid) << c.gstin;
        EXPECT_EQ(isValidGstin(QString::fromLatin1(c.gstin)), c.valid) << c.gstin;
        // The text is looked at only when there is a problem. A bad GSTIN that gets accepted is
        // already reported by the two expectations above, and the empty optional is never read.
        if (problem)
            EXPECT_TRUE(problem->contains(QLatin1String(c.problemHolds))) << c.gstin << ": " << problem->toStdString();
    }
    // The function takes the first 14 characters and works out the fifteenth, so these two match
    // the first two valid GSTINs above.
    EXPECT_EQ(gstinCheckCharacter(u"27AAPFU0939F1Z"), QChar(u'V'));
    EXPECT_EQ(gstinCheckCharacter(u"29AAGCB7383J1Z"), QChar(u'4'));
}

TEST(GstinCheck, StateCodesAreTheStatesAndOtherTerritory)
{
    for (const char* code : {"01", "07", "27", "37", "38", "97"})
        EXPECT_TRUE(isStateCode(QString::fromLatin1(code))) << code;
    // Near misses count as much as unknown numbers: 7 and 007 are 07 with the wrong length, and 2A
    // has a letter where a digit belongs.
    for (const char* code : {"00", "39", "96", "99", "7", "007", "2A", ""})
        EXPECT_FALSE(isStateCode(QString::fromLatin1(code))) << code;
    // The state is the first two characters, but only when they form a known code; otherwise the
    // result is empty rather than the raw text.
    EXPECT_EQ(gstinState(QStringLiteral("29AAGCB7383J1Z4")), QStringLiteral("29"));
    EXPECT_EQ(gstinState(QStringLiteral("AB")), std::nullopt);
}

TEST(GstLineFigures, KeepPaiseRoundedHalfAwayFromZeroOnTheExactValue)
{
    struct Case {
        const char* name;
        qint64 quantity, unitPricePaise;
        std::optional<double> rate;
        // Rupee amounts for one unit, in the order base, CGST, SGST, IGST.
        UnitGstTexts texts;
        bool interState;
        // Expected paise for the whole line, not for one unit.
        qint64 taxable, cgst, sgst, igst;
    };
    const auto none = std::nullopt;
    // Rounding comes before the multiplication by the quantity. Two units at 100 rupees with 18 %
    // give 2 × 84.75 = 169.50, while rounding 200 / 1.18 once would give 169.49. Texts that hold a
    // tax win over the split of the price: 3 × 100.00 gives 30000 paise. Texts of all zeros are
    // passed over, and the rate then decides between a split and a nil-rated line, where the full
    // price is taxable.
    const Case cases[] = {
        // 100 at 18 %: base 84.7457… gives 84.75, tax 15.2542… gives 15.25, each half 7.627… gives 7.63.
        {"split of the price", 1, 10000, 18.0, {}, false, 8475, 763, 763, 0},
        {"split, inter-state", 2, 10000, 18.0, {}, true, 16950, 0, 0, 3050},
        {"the line's texts", 3, 11800, 18.0, {"100.00", "9.00", "9.00", "18.00"}, true, 30000, 0, 0, 5400},
        {"the line's texts, intra-state",
         3,
         11800,
         18.0,
         {"100.00", "9.00", "9.00", "18.00"},
         false,
         30000,
         2700,
         2700,
         0},
        // 0.125 lies exactly halfway and goes up; 1.005 and 2.675 lie just below their halves,
        // 0.035 just above.
        {"halves of texts", 1, 15, 18.0, {"0.125", "1.005", "2.675", "0.015"}, false, 13, 100, 267, 0},
        {"half a paisa of tax", 1, 15, 18.0, {"0.125", none, none, "0.035"}, true, 13, 0, 0, 4},
        {"no rate: nil-rated", 2, 4000, none, {"0", "0", "0", "0"}, false, 8000, 0, 0, 0},
        {"rate 0: nil-rated", 1, 4000, 0.0, {}, true, 4000, 0, 0, 0},
        {"texts without tax: split", 1, 10500, 5.0, {"0", "0", "0", "0"}, false, 10000, 250, 250, 0},
    };
    for (const Case& c : cases) {
        const LineTax tax = lineTax(c.quantity, c.unitPricePaise, c.rate, c.texts, c.interState);
        EXPECT_EQ(tax.taxablePaise, c.taxable) << c.name;
        EXPECT_EQ(tax.cgstPaise, c.cgst) << c.name;
        EXPECT_EQ(tax.sgstPaise, c.sgst) << c.name;
        EXPECT_EQ(tax.igstPaise, c.igst) << c.name;
        EXPECT_EQ(tax.cessPaise, 0) << c.name;
    }
}

// The rate is the tax over the base, brought back to a proper rate, because stored texts are
// already rounded: 4.76 / 95.24 is 4.998 %, yet exactly 5 is expected. Either IGST alone or the
// sum of CGST and SGST is enough, and a zero or absent base gives 0.
TEST(GstLineFigures, TheRateOfALineStoredBeforeComesFromItsTexts)
{
    struct Case {
        UnitGstTexts texts;
        double rate;
    };
    const Case cases[] = {
        {{"100.00", "9.00", "9.00", "18.00"}, 18},
        {{"95.24", "2.38", "2.38", "4.76"}, 5},
        {{"84.75", "7.63", "7.63", "15.25"}, 18},
        {{"100", std::nullopt, std::nullopt, "0.25"}, 0.25},
        {{"100", "6.00", "6.00", std::nullopt}, 12},
        {{"0", "0", "0", "0"}, 0},
        {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rateOfTexts(c.texts), c.rate) << c.texts.base.value_or(QStringLiteral("null")).toStdString();
    EXPECT_EQ(rateText(18), QStringLiteral("18"));
    EXPECT_EQ(rateText(0.25), QStringLiteral("0.25"));
}

TEST(ReturnPeriods, AMonthOrAQuarterOfTheFinancialYear)
{
    // Midnight on the first of the month in the machine's own time zone, so returnPeriod has to
    // count in local time as well.
    auto local = [](int year, int month) { return QDateTime(QDate(year, month, 1), QTime(0, 0)).toMSecsSinceEpoch(); };
    struct Case {
        const char* period;
        const char* quarter;
        const char* fp;
        // The end is the first moment of the next period, so neighbouring periods meet without a
        // gap.
        qint64 from, to;
    };
    // With a quarter, the month only tells which financial year, April to March, is meant.
    // February 2027 lies in the year that began in April 2026, so its quarter 2 is July to
    // September 2026. The resulting fp names the last month of the quarter, here 092026.
    const Case cases[] = {
        {"122026", "", "122026", local(2026, 12), local(2027, 1)},
        {"022024", "", "022024", local(2024, 2), local(2024, 3)},
        {"112026", "3", "122026", local(2026, 10), local(2027, 1)},
        {"052026", "1", "062026", local(2026, 4), local(2026, 7)},
        {"052026", "4", "032027", local(2027, 1), local(2027, 4)},
        {"022027", "4", "032027", local(2027, 1), local(2027, 4)},
        {"022027", "2", "092026", local(2026, 7), local(2026, 10)},
    };
    for (const Case& c : cases) {
        const ReturnPeriod period = returnPeriod(QString::fromLatin1(c.period), QString::fromLatin1(c.quarter));
        EXPECT_EQ(period.fp, QString::fromLatin1(c.fp)) << c.period << " " << c.quarter;
        EXPECT_EQ(period.fromMs, c.from) << c.period << " " << c.quarter;
        EXPECT_EQ(period.toMs, c.to) << c.period << " " << c.quarter;
    }
    // Refused are months outside 1 to 12, a month without its leading zero, June 2017, which is
    // before GST began, and quarters that are not a plain 1 to 4.
    for (const auto& [period, quarter] : std::vector<std::pair<const char*, const char*>>{{"132026", ""},
                                                                                          {"002026", ""},
                                                                                          {"12026", ""},
                                                                                          {"062017", ""},
                                                                                          {"122026", "5"},
                                                                                          {"122026", "Q1"},
                                                                                          {"", ""}})
        EXPECT_THROW(returnPeriod(QString::fromLatin1(period), QString::fromLatin1(quarter)), ApiError)
            << period << " " << quarter;
}

} // namespace
