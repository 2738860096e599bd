/*
 * Checks the money figures of a bill at two levels: billTotals folds a list of lines into three
 * texts, and lineFigures gives the amounts of a single line in paise. Both are told whether the
 * bill is a sale or a purchase, which decides the side of the product they read. The tables hold
 * small figures chosen so that rounding at another point, or reading the other side, gives a
 * different result.
 */
#include "models/bill_totals.h"

#include <gtest/gtest.h>

namespace {

// A product with GST figures on both sides; "null" texts stand for no GST.
struct Priced {
    // Cases name just the figures they need and leave the rest at these defaults. Designated
    // initializers must follow the order of declaration, so reordering these fields breaks the
    // tables below.
    double sellingPrice = 0;
    QString baseSellingPrice = "null";
    QString saleIGST = "null";
    QString GSTRate = "null";
    double purchasePrice = 0;
    QString basePurchasePrice = "null";
    QString purchaseIGST = "null";
};

// Makes a new product for the line and copies both price sides into it, so a case can fill the
// side that must be ignored with misleading figures.
OrderItemInput line(int quantity, const Priced& figures)
{
    auto product = std::make_shared<Product>();
    product->sellingPrice = figures.sellingPrice;
    product->baseSellingPrice = figures.baseSellingPrice;
    product->saleIGST = figures.saleIGST;
    product->GSTRate = figures.GSTRate;
    product->purchasePrice = figures.purchasePrice;
    product->basePurchasePrice = figures.basePurchasePrice;
    product->purchaseIGST = figures.purchaseIGST;
    return {.quantity = quantity, .product = product};
}

// The figures agree with each other, 100.00 + 18.00 = 118, so two units give 200.00, 36.00 and
// 236.0.
const Priced withGst{.sellingPrice = 118.0, .baseSellingPrice = "100.00", .saleIGST = "18.00", .GSTRate = "18"};
const Priced withoutGst{.sellingPrice = 50.0};

} // namespace

TEST(BillTotals, FoldsTheLinesByTheirOwnRules)
{
    // Expected values are texts because the formats differ too: subtotal and tax have two
    // decimals, while the grand total is written short but keeps a fractional digit, as in "0.3"
    // and "236.0".
    const struct {
        const char* what;
        std::vector<OrderItemInput> lines;
        OrderType kind;
        const char *subTotal, *taxGst, *grandTotal;
    } cases[] = {
        {"two units with GST", {line(2, withGst)}, OrderType::sale, "200.00", "36.00", "236.0"},
        {"three units without GST", {line(3, withoutGst)}, OrderType::sale, "150.00", "0.00", "150.0"},
        {"both kinds", {line(2, withGst), line(1, withoutGst)}, OrderType::sale, "250.00", "36.00", "286.0"},
        {"the tax sum is rounded after every line",
         {line(1, {.sellingPrice = 1, .baseSellingPrice = "1", .saleIGST = "0.004", .GSTRate = "1"}),
          line(1, {.sellingPrice = 1, .baseSellingPrice = "1", .saleIGST = "0.004", .GSTRate = "1"})},
         OrderType::sale,
         "2.00",
         "0.00",
         "2.0"},
        {"the tax sum rounds half away from zero",
         {line(1, {.sellingPrice = 1, .baseSellingPrice = "1", .saleIGST = "0.125", .GSTRate = "1"})},
         OrderType::sale,
         "1.00",
         "0.13",
         "1.0"},
        {"the base sum is rounded once, at the end",
         {line(1, {.sellingPrice = 1, .baseSellingPrice = "0.005", .GSTRate = "1"}),
          line(1, {.sellingPrice = 1, .baseSellingPrice = "0.005", .GSTRate = "1"})},
         OrderType::sale,
         "0.01",
         "0.00",
         "2.0"},
        {"the grand total is quantity times the unit price in paise", // as the server stores it
         {line(3, {.sellingPrice = 0.1})},
         OrderType::sale,
         "0.30",
         "0.00",
         "0.3"},
        {"paise of a price survive", {line(3, {.sellingPrice = 10.50})}, OrderType::sale, "31.50", "0.00", "31.5"},
        {"a unit price is taken to paise half away from zero before it is multiplied",
         {line(3, {.sellingPrice = 0.125}), line(2, {.sellingPrice = 1.005})},
         OrderType::sale,
         "2.38", // the plain sum 2.3849999... rounded once
         "0.00",
         "2.39"}, // 3 × 0.13 + 2 × 1.00: the double 1.005 lies just below it
        {"a purchase reads the purchase side",
         {line(2,
               {.sellingPrice = 118.0,
                .baseSellingPrice = "100",
                .saleIGST = "18",
                .GSTRate = "18",
                .purchasePrice = 59.0,
                .basePurchasePrice = "50.00",
                .purchaseIGST = "9.00"})},
         OrderType::purchase,
         "100.00",
         "18.00",
         "118.0"},
        {"a purchase without its base price counts the price itself",
         {line(2, {.sellingPrice = 118.0, .baseSellingPrice = "100", .saleIGST = "18", .purchasePrice = 40.0})},
         OrderType::purchase,
         "80.00",
         "0.00",
         "80.0"},
        {"no lines", {}, OrderType::sale, "0.00", "0.00", "0.0"},
    };
    // In the purchase rows the sale figures are decoys. Two units at a purchase price of 40
    // without a purchase base give 80.00 and no tax, although the product also carries a sale
    // price of 118 with a base and tax.
    for (const auto& c : cases) {
        const BillTotals totals = billTotals(c.lines, c.kind);
        EXPECT_EQ(totals.subTotalText(), c.subTotal) << c.what;
        EXPECT_EQ(totals.taxGstText(), c.taxGst) << c.what;
        EXPECT_EQ(totals.grandTotalText(), c.grandTotal) << c.what;
    }
}

// A line without GST takes its unit price to paise first: 0.335 becomes 34 paise, times 3 is 102.
// The bill's subtotal above instead sums the unrounded prices and rounds once, so a card and a
// bill can differ by a paisa.
TEST(BillTotals, LineCardFiguresFollowTheBillKind)
{
    // With GST, the base and tax are multiplied before rounding: 3 × 33.333 = 99.999 gives 10000
    // paise, 3 × 6.6666 = 19.9998 gives 2000, and the total is 3 × 40 = 12000. A purchase price of
    // 0 yields zeros even when a base and a tax are present, and a rate without a base price
    // yields no GST.
    const struct {
        const char* what;
        OrderItemInput line;
        OrderType kind;
        // Whole paise keep the comparison exact, with no tolerance for floating-point error.
        qint64 subtotal, gst, total; // paise
    } cases[] = {
        {"sale with GST",
         line(3, {.sellingPrice = 118.0, .baseSellingPrice = "100", .saleIGST = "18", .GSTRate = "18"}),
         OrderType::sale, 30000, 5400, 35400},
        {"sale without GST", line(2, withoutGst), OrderType::sale, 10000, 0, 10000},
        {"sale subtotal and GST rounded to two decimals",
         line(3, {.sellingPrice = 40.0, .baseSellingPrice = "33.333", .saleIGST = "6.6666", .GSTRate = "20"}),
         OrderType::sale, 10000, 2000, 12000},
        {"sale without GST counts the unit price in paise, its total is its subtotal", line(3, {.sellingPrice = 0.335}),
         OrderType::sale, 102, 0, 102}, // 0.335 is a double just above
        {"purchase with GST",
         line(2,
              {.sellingPrice = 118.0,
               .GSTRate = "18",
               .purchasePrice = 59.0,
               .basePurchasePrice = "50",
               .purchaseIGST = "9"}),
         OrderType::purchase, 10000, 1800, 11800},
        {"purchase at a price of 0 has no GST",
         line(2, {.sellingPrice = 118.0, .GSTRate = "18", .basePurchasePrice = "50", .purchaseIGST = "9"}),
         OrderType::purchase, 0, 0, 0},
        {"a rate without a base price counts the price itself", line(2, {.sellingPrice = 118.0, .GSTRate = "18"}),
         OrderType::sale, 23600, 0, 23600},
    };
    for (const auto& c : cases) {
        // Passes the product and quantity apart, so the figures depend on nothing else in the
        // order line.
        const LineFigures figures = lineFigures(*c.line.product, c.line.quantity, c.kind);
        EXPECT_EQ(figures.itemSubtotal.paise(), c.subtotal) << c.what;
        EXPECT_EQ(figures.gst.paise(), c.gst) << c.what;
        EXPECT_EQ(figures.itemTotal.paise(), c.total) << c.what;
    }
}
