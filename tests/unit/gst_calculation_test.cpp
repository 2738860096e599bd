/*
 * Checks the arithmetic that takes GST out of a price which already includes it. Text is first
 * read as a whole price or as a rate, the rate becomes a divisor of 100 plus the rate, and the
 * split then gives the base price and the tax as texts with two decimals. The first tests take
 * these steps one by one. The later ones run calculate on a whole product form and compare its
 * eight figures with those of an earlier calculation, which shows what was overwritten and what
 * was kept.
 */
#include "models/gst_calculation.h"
#include "models/input/product_form_input.h"

#include <functional>

#include <gtest/gtest.h>

using gst::parseWholeNumber;
using gst::rateDivisor;
using gst::splitInclusivePrice;

TEST(GstCalculation, ParsesOnlyASignAndDigits)
{
    // An empty optional means the text is refused, so blanks, separators and digits of other
    // scripts are not skipped or converted. The limit comes from paise: 92233720368547758 * 100
    // still fits a qint64, while one rupee more does not.
    const std::vector<std::pair<const char*, std::optional<qint64>>> cases = {
        {"118", 118},
        {"0", 0},
        {"+5", 5},
        {"-12", -12},
        {"007", 7},
        {"", std::nullopt},
        {"12.50", std::nullopt},
        {"1,000", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"12\n", std::nullopt},
        {"-", std::nullopt},
        {"0x10", std::nullopt},
        {"١٢", std::nullopt},
        {"92233720368547758", 92233720368547758}, // the largest price whose paise still fit
        {"92233720368547759", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseWholeNumber(QString::fromUtf8(text)), value) << text;
}

TEST(GstCalculation, ReadsWholeAndDecimalRatesAsTheirDivisor)
{
    // The result is 100 plus the rate, so 0.25 gives 100.25 and -250 gives -150. Zero and negative
    // divisors are still returned here; it is splitInclusivePrice that refuses them. The decimal
    // results are exact binary fractions, so comparing doubles for equality holds.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"18", 118},
        {"0", 100},
        {"+5", 105},
        {"-12", 88},
        {"-100", 0},
        {"-250", -150},
        {"0.25", 100.25},
        {"1.5", 101.5},
        {".5", 100.5},
        {"5.", 105},
        {"-0.5", 99.5},
        {"+12.0", 112},
        {"", std::nullopt},
        {"5%", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {".", std::nullopt},
        {" 1.5", std::nullopt},
        {"1.5 ", std::nullopt},
        {"1e2", std::nullopt},
        {"abc", std::nullopt},
        {"99999999999999999999", std::nullopt}, // a whole rate beyond the whole-number range, as before
    };
    for (const auto& [text, divisor] : cases)
        EXPECT_EQ(rateDivisor(QString::fromUtf8(text)), divisor) << text;
}

TEST(GstCalculation, SplitsAnInclusivePriceRoundingEachFigureOnItsOwn)
{
    struct Case {
        qint64 price;
        const char *rate, *base, *igst, *half;
    };
    // The base is price * 100 / divisor, IGST is the rest of the price, and each half is half of
    // the unrounded IGST. For 100 at 0.25 the tax is 0.2494, shown as 0.25, and its half 0.1247 is
    // shown as 0.12; halving the rounded 0.25 could have given 0.13.
    const std::vector<Case> cases = {
        {118, "18", "100.00", "18.00", "9.00"},
        {100, "18", "84.75", "15.25", "7.63"}, // halves 7.627.. each round up: 7.63 + 7.63 != 15.25
        {59, "18", "50.00", "9.00", "4.50"},
        {250, "0", "250.00", "0.00", "0.00"},
        {105, "5", "100.00", "5.00", "2.50"},
        {1, "28", "0.78", "0.22", "0.11"},
        {0, "12", "0.00", "0.00", "0.00"},
        {100, "-50", "200.00", "-100.00", "-50.00"},
        {100, "0.25", "99.75", "0.25", "0.12"},
        {118, "0.25", "117.71", "0.29", "0.15"},
        {100, "1.5", "98.52", "1.48", "0.74"},
        {59, "1.5", "58.13", "0.87", "0.44"},
        {1000, "0.1", "999.00", "1.00", "0.50"},
        {118, "18.0", "100.00", "18.00", "9.00"},
    };
    for (const auto& c : cases) {
        const auto divisor = rateDivisor(QString::fromLatin1(c.rate));
        // An assertion that ends the test, because the next line dereferences the divisor.
        ASSERT_TRUE(divisor) << c.rate;
        const auto tax = splitInclusivePrice(c.price, *divisor);
        ASSERT_TRUE(tax) << c.price << " at " << c.rate;
        EXPECT_EQ(tax->basePrice, c.base) << c.price << " at " << c.rate;
        EXPECT_EQ(tax->igst, c.igst) << c.price << " at " << c.rate;
        EXPECT_EQ(tax->cgst, c.half) << c.price << " at " << c.rate;
        EXPECT_EQ(tax->sgst, c.half) << c.price << " at " << c.rate;
    }
}

TEST(GstCalculation, RatesThatLeaveNoPositiveDivisorGiveNothing)
{
    // The second argument is the divisor, not the rate: 0 belongs to a rate of -100 and -150 to
    // one of -250. Anything above zero is accepted, however small.
    EXPECT_FALSE(splitInclusivePrice(100, 0));
    EXPECT_FALSE(splitInclusivePrice(100, -150));
    EXPECT_TRUE(splitInclusivePrice(100, 1));
    EXPECT_TRUE(splitInclusivePrice(100, 0.5)); // a rate of -99.5
}

namespace {

// The eight figures of a form as one value. The defaulted comparison goes member by member, and an
// unset figure differs from every text.
struct Figures {
    std::optional<QString> saleSGST, saleCGST, saleIGST, baseSellingPrice;
    std::optional<QString> purchaseSGST, purchaseCGST, purchaseIGST, basePurchasePrice;
    bool operator==(const Figures&) const = default;
};

Figures figuresOf(const ProductFormInput& form)
{
    // The order must follow the members of Figures. They all have the same type, so two swapped
    // entries would compile and compare the wrong figures.
    return {form.saleSGST,     form.saleCGST,     form.saleIGST,     form.baseSellingPrice,
            form.purchaseSGST, form.purchaseCGST, form.purchaseIGST, form.basePurchasePrice};
}

// A form that already carries the figures of an earlier calculation (rate 18, 118 and 59).
ProductFormInput earlierForm()
{
    ProductFormInput form;
    // Without this switch calculate leaves the figures alone, as the "switch off" case below
    // shows, and the form would stay empty.
    form.condition = true;
    form.GSTRate = "18";
    form.sellingPrice = "118";
    form.purchasePrice = "59";
    calculate(form);
    return form;
}

// Worked from the form above: 118 / 1.18 is 100.00 with 18.00 tax, and 59 / 1.18 is 50.00 with
// 9.00 tax. The order is SGST, CGST, IGST and base, first for the sale and then for the purchase.
const Figures earlier{"9.00", "9.00", "18.00", "100.00", "4.50", "4.50", "9.00", "50.00"};

} // namespace

TEST(GstCalculation, FillsBothSidesOfTheFormFromTheRateAndPrices)
{
    EXPECT_EQ(figuresOf(earlierForm()), earlier);

    ProductFormInput form = earlierForm();
    form.GSTRate = "0";
    form.sellingPrice = "100";
    // A negative price is calculated like any other: at rate 0 the base is -5.00 and the tax 0.00.
    form.purchasePrice = "-5";
    calculate(form);
    EXPECT_EQ(figuresOf(form), (Figures{"0.00", "0.00", "0.00", "100.00", "0.00", "0.00", "0.00", "-5.00"}));

    // The selling price is still 100 from the step before, so its base is 100 / 1.015, or 98.52.
    form.GSTRate = "1.5"; // a decimal slab
    form.purchasePrice = "59";
    calculate(form);
    EXPECT_EQ(figuresOf(form), (Figures{"0.74", "0.74", "1.48", "98.52", "0.44", "0.44", "0.87", "58.13"}));
}

TEST(GstCalculation, StopsAtTheFirstUnreadableTextKeepingWhatWasWritten)
{
    // The sale figures of 100 at 18 beside the old purchase figures: the sale side is already
    // written when the purchase price turns out to be unusable.
    const Figures freshSale{"7.63", "7.63", "15.25", "84.75", "4.50", "4.50", "9.00", "50.00"};
    struct Case {
        const char* what;
        std::function<void(ProductFormInput&)> change;
        Figures expected;
    };
    // Each change also sets a readable new price where the old figures must stay, so a calculation
    // that went on regardless would show up as different figures.
    const std::vector<Case> cases = {
        {"switch off",
         [](auto& f) {
             f.condition = false;
             f.sellingPrice = "100";
         },
         earlier},
        {"no rate",
         [](auto& f) {
             f.GSTRate.reset();
             f.sellingPrice = "100";
         },
         earlier},
        {"rate with letters",
         [](auto& f) {
             f.GSTRate = "18a";
             f.sellingPrice = "100";
         },
         earlier},
        {"rate with a comma",
         [](auto& f) {
             f.GSTRate = "1,5";
             f.sellingPrice = "100";
         },
         earlier},
        {"empty rate",
         [](auto& f) {
             f.GSTRate = "";
             f.sellingPrice = "100";
         },
         earlier},
        {"rate -100",
         [](auto& f) {
             f.GSTRate = "-100";
             f.sellingPrice = "100";
         },
         earlier},
        {"selling price with a point",
         [](auto& f) {
             // The purchase price is readable here, yet its figures stay as well: an unreadable
             // selling price ends the calculation before the purchase side.
             f.sellingPrice = "12.50";
             f.purchasePrice = "100";
         },
         earlier},
        {"purchase price emptied",
         [](auto& f) {
             f.sellingPrice = "100";
             f.purchasePrice = "";
         },
         freshSale},
        {"purchase price with a comma",
         [](auto& f) {
             f.sellingPrice = "100";
             f.purchasePrice = "1,000";
         },
         freshSale},
        {"no purchase price",
         [](auto& f) {
             f.sellingPrice = "100";
             f.purchasePrice.reset();
         },
         freshSale},
        {"no selling price",
         [](auto& f) {
             // An absent selling price is skipped, unlike an unreadable one. The sale figures stay
             // and the purchase side is still calculated, 118 giving 100.00 and 18.00.
             f.sellingPrice.reset();
             f.purchasePrice = "118";
         },
         {"9.00", "9.00", "18.00", "100.00", "9.00", "9.00", "18.00", "100.00"}},
    };
    for (const auto& c : cases) {
        // A new form for each case, so that no change leaks into the next one.
        ProductFormInput form = earlierForm();
        c.change(form);
        calculate(form);
        EXPECT_EQ(figuresOf(form), c.expected) << c.what;
    }
}
