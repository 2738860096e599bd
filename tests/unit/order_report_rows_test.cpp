/*
 * Follows order JSON to the rows of the sale, purchase and export tables. columnsOf reads the
 * orders and has itemSPRows lay them out as twelve columns, with blank separator rows and a
 * closing totals row. showSaleRow, showPurchaseRow and orderExportRows then make a sheet from
 * those columns, and the sale and export sheets shrink to seven columns when the filing mode is
 * quarterly. The first two also take a party name, which keeps that party's lines and totals them
 * alone; an empty name shows everything.
 */
#include "conventions/number_text.h"
#include "models/order_report_rows.h"
#include "support/core/money_expectations.h"
#include "support/core/pinned_time_zone.h"
#include "support/core/sheet_rows.h"

#include <gtest/gtest.h>

using models::json;

namespace {

using Rows = std::vector<QStringList>;

// Starts from JSON text instead of hand-built orders, so the reader's defaults, such as the word
// null for an absent tax figure, reach the cells as they would in use.
ReportColumns columnsOf(const char* ordersJson, OrderType kind = OrderType::sale)
{
    return itemSPRows(readOrderList(json::parse(ordersJson)), kind);
}

// Twelve null strings; QString compares null and empty as equal, so this matches a row of empty
// cells.
const QStringList blank(12);

// 2 × Tea at 10 and 1 × Cake at 50 for Ram, then 1 × Tea at 10 for Sita a minute later (another day at
// the same clock time follows without a blank row), then a quarter-hour later a line without a product.
const char* const saleOrders = R"([
  {"createdAt":"2024-05-01T10:30:15.000Z","modeOfPayment":"Cash","party":{"name":"Ram","createdAt":"2024-01-01T00:00:00Z"},
   "user":{"taxFile":"monthly"},
   "orderItems":[
     {"price":10,"quantity":2,"baseSellingPrice":8.4746,"saleCGST":0.7627,"saleSGST":0.7627,"saleIGST":0,
      "product":{"name":"Tea","GSTRate":18,"baseSellingPrice":"8.47","saleCGST":"0.76","createdAt":"2024-01-01T00:00:00Z"}},
     {"price":50,"quantity":1,
      "product":{"name":"Cake","GSTRate":"5","baseSellingPrice":"47.62","saleCGST":"1.19","saleSGST":"1.19",
                 "createdAt":"2024-01-01T00:00:00Z"}}]},
  {"createdAt":"2024-05-01T10:31:00.000Z","modeOfPayment":"UPI","party":{"name":"Sita","createdAt":"2024-01-01T00:00:00Z"},
   "orderItems":[{"price":10,"quantity":1,"baseSellingPrice":84.7457,
      "product":{"name":"Tea","createdAt":"2024-01-01T00:00:00Z"}}]},
  {"createdAt":"2024-05-02T10:31:40.000Z","modeOfPayment":"Cash","party":"p9",
   "orderItems":[{"price":30,"quantity":3}]}
])";

} // namespace

TEST(OrderReportColumns, SaleCellsSeparatorsAndTheTotalsRow)
{
    const ReportColumns columns = columnsOf(saleOrders);
    // A sale cell takes the line's own figure at two decimals (8.4746 gives 8.47, 0 gives 0.00),
    // else the product's text (47.62), else N/A; without a product it reads null. Separators go by
    // the shown time alone, so 10:31 AM on the next day adds none. The total is 20 + 50 + 10 + 90
    // = 170.
    const Rows expected{
        blank,
        {"01 May, 2024", "10:30 AM", "Ram", "Cash", "2 x Tea", "8.47", "18%", "0.76", "0.76", "0.00", "10", "20"},
        {"01 May, 2024", "10:30 AM", "Ram", "Cash", "1 x Cake", "47.62", "5%", "1.19", "1.19", "N/A", "50", "50"},
        blank,
        {"01 May, 2024", "10:31 AM", "Sita", "UPI", "1 x Tea", "84.75", "N/A%", "N/A", "N/A", "N/A", "10", "10"},
        {"02 May, 2024", "10:31 AM", "N/A", "Cash", "3 x ", "null", "null%", "null", "null", "null", "30", "90"},
        {"", "", "", "", "", "", "", "", "", "", "Total", "170"},
    };
    Rows rows;
    for (int row = 0; row < columns.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < reportColumnCount; ++column)
            cells << columns.cell(row, column);
        rows.push_back(cells);
    }
    EXPECT_EQ(rows, expected);
    // The first order's monthly does not last: later orders overwrite the mode, and one without a
    // user sets notdone.
    EXPECT_EQ(columns.taxFileMode, "notdone"); // the last line's order has no user
}

TEST(OrderReportColumns, TotalIsExactToThePaisaAndSkipsEntriesThatAreNoNumber)
{
    // 20 + 450.9 - 3.5 + 0.99 = 468.39, or 46839 paise. Skipping empty text lets a whole column be
    // summed with its separator cells in it.
    EXPECT_EQ(total({"", "20", "450.9", "-3.5", "", "0.99", "null"}), Money::ofPaise(46839));
    // Added as doubles these would give 0.30000000000000004; the sum has to be exactly 30 paise.
    EXPECT_EQ(total({"0.1", "0.2"}), Money::ofPaise(30));
    EXPECT_EQ(total({}), Money());
}

TEST(OrderReportColumns, LinePricesWithPaiseShowAndAddUpExactly)
{
    const ReportColumns columns = columnsOf(R"([
        {"createdAt":"2024-05-01T10:30:00.000Z","modeOfPayment":"Credit","total":34,
         "party":{"name":"Ram","createdAt":"2024-01-01T00:00:00Z"},
         "orderItems":[{"price":10.5,"quantity":3},{"price":1.25,"quantity":2}]},
        {"createdAt":"2024-05-01T10:30:00.000Z","modeOfPayment":"Cash","total":0.3,
         "orderItems":[{"price":0.1,"quantity":3}]}])");
    const auto cellsOf = [&](int column) {
        QStringList cells;
        for (int row = 0; row < columns.rowCount(); ++row)
            cells << columns.cell(row, column);
        return cells;
    };
    EXPECT_EQ(cellsOf(mrpPerUnitColumn), QStringList({"", "10.5", "1.25", "0.1", "Total"}));
    EXPECT_EQ(cellsOf(totalColumn), QStringList({"", "31.5", "2.5", "0.3", "34.3"}));
    // Without a filter the MRP column is summed too, 10.5 + 1.25 + 0.1 = 11.85, and that sum takes
    // the place of the word Total. With a filter the word stays and only Ram's 31.5 + 2.5 = 34 is
    // counted.
    EXPECT_EQ(rowsOf(showSaleRow(columns, {})).back().mid(mrpPerUnitColumn), QStringList({"11.85", "34.3"}));
    EXPECT_EQ(rowsOf(showSaleRow(columns, "Ram")).back().mid(mrpPerUnitColumn), QStringList({"Total", "34"}));
}

TEST(OrderReportColumns, AnOrderWithoutAReadableTimestampHasEmptyDateAndTime)
{
    // The order reader takes createdAt as plain text, so "yesterday" gets through it and it is the
    // report that leaves date and time empty. The amounts still count: 5 + 7 = 12.
    const ReportColumns columns = columnsOf(R"([
        {"createdAt":"yesterday","orderItems":[{"price":5}]},
        {"orderItems":[{"price":7}]}])");
    ASSERT_EQ(columns.rowCount(), 3); // an empty time equals the empty time before the first line: no blank row
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(columns.cell(row, dateColumn), "");
        EXPECT_EQ(columns.cell(row, timeColumn), "");
    }
    EXPECT_EQ(columns.cell(2, totalColumn), "12");
}

TEST(OrderReportColumns, TimestampsShowTheShopsClock)
{
    struct Case {
        const char* zone;
        const char* createdAt;
        const char* date;
        const char* time;
    };
    // The offset in the text fixes the instant and the pinned zone decides what is shown: 23:45 at
    // +05:30 is 18:15 in UTC, and 02:00 UTC is 22:00 of the day before in New York, four hours
    // behind in May.
    const Case cases[] = {
        {"Asia/Kolkata", "2024-05-01T19:00:00.000Z", "02 May, 2024", "12:30 AM"}, // after midnight in India
        {"Asia/Kolkata", "2024-05-01T23:45:00.000+05:30", "01 May, 2024", "11:45 PM"},
        {"UTC", "2024-05-01T23:45:00.000+05:30", "01 May, 2024", "06:15 PM"},
        {"America/New_York", "2024-05-01T02:00:00.000Z", "30 Apr, 2024", "10:00 PM"},
    };
    for (const Case& c : cases) {
        // Declared ahead of columnsOf and alive until the checks are done, so the cells are both
        // built and read in this zone.
        const PinnedTimeZone zone(c.zone);
        // The temporary byte array lives to the end of this full expression, so the pointer stays
        // valid while columnsOf parses it.
        const ReportColumns columns = columnsOf(
            QStringLiteral(R"([{"createdAt":"%1","orderItems":[{"price":5}]}])").arg(c.createdAt).toUtf8().constData());
        // Row 0 is the blank row before the first line, so the only order line is in row 1.
        EXPECT_EQ(columns.cell(1, dateColumn), c.date) << c.zone << " " << c.createdAt;
        EXPECT_EQ(columns.cell(1, timeColumn), c.time) << c.zone << " " << c.createdAt;
    }
}

TEST(SaleRows, WideLayoutCarriesTheColumnSumsWithoutAFilter)
{
    // Price, rate and tax cells enter the sums by their whole part, 8.47 as 8 and 18% as 18, while
    // N/A and null add nothing. MRP and Total are added as exact money instead.
    const Rows rows = rowsOf(showSaleRow(columnsOf(saleOrders), {}));
    ASSERT_EQ(rows.size(), 7u);
    // Amount 8 + 47 + 84, rate 18 + 5, CGST 0 + 1, SGST 0 + 1, GST 0, MRP 10 + 50 + 10 + 30, Total
    EXPECT_EQ(rows.back(), QStringList({"", "", "", "", "", "139", "23", "1", "1", "0", "100", "170"}));
}

TEST(SaleRows, AFilterKeepsThatPartysLinesAndAddsTheirTotal)
{
    const ReportColumns columns = columnsOf(saleOrders);
    // Separators go along with the other parties' lines, so Ram's first line is row 0 and the
    // total is 20 + 50 = 70.
    const Rows rows = rowsOf(showSaleRow(columns, "Ram"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][4], "2 x Tea");
    EXPECT_EQ(rows[1][4], "1 x Cake");
    EXPECT_EQ(rows[2], QStringList({"", "", "", "", "", "", "", "", "", "", "Total", "70"}));
    // A name that matches nobody leaves a totals row of 0, not an empty sheet.
    EXPECT_EQ(rowsOf(showSaleRow(columns, "Nobody")), (Rows{{"", "", "", "", "", "", "", "", "", "", "Total", "0"}}));
    EXPECT_EQ(rowsOf(showSaleRow(columns, {})).size(), 7u); // cleared: the whole table again
}

TEST(SaleRows, QuarterlyLayoutShowsSevenColumnsWithAndWithoutAFilter)
{
    const ReportColumns columns = columnsOf(R"([
        {"createdAt":"2024-05-01T10:30:00.000Z","modeOfPayment":"Cash","user":{"taxFile":"quarterly"},
         "party":{"name":"Ram","createdAt":"2024-01-01T00:00:00Z"},
         "orderItems":[{"price":10,"quantity":2,"product":{"name":"Tea","createdAt":"2024-01-01T00:00:00Z"}},
                       {"price":50,"quantity":1,"product":{"name":"Cake","createdAt":"2024-01-01T00:00:00Z"}}]},
        {"createdAt":"2024-05-01T11:00:00.000Z","modeOfPayment":"UPI","user":{"taxFile":"quarterly"},
         "orderItems":[{"price":5,"quantity":1}]}])");
    ASSERT_TRUE(columns.isQuarterly());
    const ReportSheet all = showSaleRow(columns, {});
    EXPECT_EQ(all.titles(), QStringList({"Date", "Time", "Party", "M.O.P.", "Product", "MRP/Unit", "Total"}));
    // The price, rate and three tax columns fall away, so the word Total moves to index 5 and the
    // sum to 6, and separators shrink to seven cells as well. 20 + 50 + 5 = 75.
    const Rows expected{QStringList(7),
                        {"01 May, 2024", "10:30 AM", "Ram", "Cash", "2 x Tea", "10", "20"},
                        {"01 May, 2024", "10:30 AM", "Ram", "Cash", "1 x Cake", "50", "50"},
                        QStringList(7),
                        {"01 May, 2024", "11:00 AM", "N/A", "UPI", "1 x ", "5", "5"},
                        {"", "", "", "", "", "Total", "75"}};
    EXPECT_EQ(rowsOf(all), expected);
    const Rows ram = rowsOf(showSaleRow(columns, "Ram"));
    EXPECT_EQ(ram, (Rows{expected[1], expected[2], {"", "", "", "", "", "Total", "70"}}));
}

TEST(SaleRows, AnEmptyReportShowsOnlyItsTotalsRow)
{
    // With no lines there is no leading blank row either; the wide layout still shows its column
    // sums, all 0.
    EXPECT_EQ(rowsOf(showSaleRow(columnsOf("[]"), {})),
              (Rows{{"", "", "", "", "", "0", "0", "0", "0", "0", "0", "0"}}));
    ReportColumns quarterly = columnsOf("[]");
    // An empty list has no user to take the filing mode from, so it is set by hand.
    quarterly.taxFileMode = "quarterly";
    EXPECT_EQ(rowsOf(showSaleRow(quarterly, {})), (Rows{{"", "", "", "", "", "Total", "0"}}));
}

TEST(PurchaseRows, ProductFiguresAsSentAndPurchasePriceTotals)
{
    const ReportColumns columns = columnsOf(R"([
        {"createdAt":"2024-05-01T09:00:00.000Z","modeOfPayment":"Credit","party":{"name":"Gupta","createdAt":"2024-01-01T00:00:00Z"},
         "orderItems":[{"price":150,"quantity":3,"saleCGST":1,
            "product":{"name":"Rice","purchasePrice":150,"GSTRate":"5","basePurchasePrice":"142.86",
                       "purchaseCGST":"3.57","purchaseSGST":"3.57","createdAt":"2024-01-01T00:00:00Z"}}]},
        {"createdAt":"2024-05-01T09:00:30.000Z","modeOfPayment":"Cash","party":{"name":"Jain","createdAt":"2024-01-01T00:00:00Z"},
         "orderItems":[{"price":20,"quantity":2}]}])",
                                            OrderType::purchase);
    const Rows all = rowsOf(showPurchaseRow(columns, {}));
    // Purchase cells come from the product's purchase figures, so the line's saleCGST of 1 has no
    // effect. The price is purchasePrice, 150.0 × 3 = 450.0; Jain's line has no product, so its
    // own price of 20 is not used and it totals 0. Both orders fall in the same minute, hence one
    // blank row.
    const Rows expected{
        blank,
        {"01 May, 2024", "09:00 AM", "Gupta", "Credit", "3 x Rice", "142.86", "5%", "3.57", "3.57", "N/A", "150.0",
         "450.0"},
        {"01 May, 2024", "09:00 AM", "Jain", "Cash", "2 x ", "null", "null%", "null", "null", "null", "null", "0"},
        {"", "", "", "", "", "142", "5", "3", "3", "0", "150", "450"},
    };
    EXPECT_EQ(all, expected);
    // Unlike a filtered sale table, a filtered purchase table keeps the column sums in its last
    // row.
    EXPECT_EQ(rowsOf(showPurchaseRow(columns, "Gupta")),
              (Rows{expected[1], {"", "", "", "", "", "142", "5", "3", "3", "0", "150", "450"}}));
}

TEST(OrderExportRows, EveryRowUnfilteredSevenOrTwelveColumnsByTheTaxFilingMode)
{
    ReportColumns columns = columnsOf(saleOrders);
    const ReportSheet wide = orderExportRows(columns);
    EXPECT_EQ(wide.titles(), wideColumnTitles());
    ASSERT_EQ(wide.rowCount(), 7);
    // the totals row as the lists hold it: "Total" and the grand total, no column sums
    EXPECT_EQ(wide.cell(6, mrpPerUnitColumn), "Total");
    EXPECT_EQ(wide.cell(6, amountPerUnitColumn), "");
    EXPECT_EQ(wide.cell(6, totalColumn), "170");
    // The filing mode is looked at when the sheet is made, so changing it on finished columns is
    // enough to switch the layout.
    columns.taxFileMode = "quarterly";
    const ReportSheet quarterly = orderExportRows(columns);
    EXPECT_EQ(quarterly.columnCount(), 7);
    EXPECT_EQ(quarterly.rowCount(), 7);
    EXPECT_EQ(quarterly.cell(1, 4), "2 x Tea");
    EXPECT_EQ(quarterly.cell(6, 5), "Total");
}

TEST(OrderReportColumns, ManyDifferentFiguresEachShowTheirOwnTwoDecimals)
{
    // more distinct figures than the rows remember at once: every one is still written from its own text
    json orders = json::array();
    // The figures rise by 0.001 from 0.005 to 9.004, so no two are the same number. The innermost
    // extra braces make orderItems a list holding one object.
    for (int line = 0; line < 9000; ++line)
        orders.push_back({{"createdAt", "2024-05-01T10:30:00.000Z"},
                          {"modeOfPayment", "Cash"},
                          {"orderItems", {{{"price", 10}, {"quantity", 1}, {"saleCGST", 0.005 + line / 1000.0}}}}});
    const ReportColumns columns = itemSPRows(readOrderList(orders), OrderType::sale);
    ASSERT_EQ(columns.rowCount(), 9002); // one blank row: every order is in the same minute
    // Line n sits in row n + 1, after the leading blank row. The expected text comes from the same
    // double expression, so a cell carrying another figure's text shows up at its own line.
    for (int line = 0; line < 9000; ++line)
        ASSERT_EQ(columns.cell(line + 1, cgstPerUnitColumn), conventions::twoDecimals(0.005 + line / 1000.0)) << line;
}
