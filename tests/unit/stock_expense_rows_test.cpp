/*
 * Checks the rows of the stock and expense reports, from JSON through the list readers to the
 * texts in the cells, together with the number rules beneath them. Each report comes in two forms:
 * the shown sheet ends in a row of totals, the exported one holds only the rows themselves. Stock
 * totals add values already cut to whole numbers, so they can differ from the sum of the cells
 * above them.
 */
#include "models/expense_report_rows.h"
#include "models/report_numbers.h"
#include "models/stock_report_rows.h"
#include "support/core/money_expectations.h"
#include "support/core/pinned_time_zone.h"
#include "support/core/sheet_rows.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using models::json;

namespace {

// Goes through the real reader, so missing keys reach the rows just as they would from a reply.
ProductList products(const json& array)
{
    return readProductList(array);
}

std::vector<Expense> expenses(const json& array)
{
    return readExpenseList(array);
}

} // namespace

TEST(ReportNumbers, WholePartAndAmount)
{
    // `whole` is the cell cut towards zero, so "-3.9" gives -3 and not -4. `paise` is the amount
    // in hundredths, so "84.75" gives 8475. Both are empty for a text that is no number.
    struct Case {
        QString cell;
        std::optional<qint64> whole;
        std::optional<qint64> paise;
    };
    const std::vector<Case> cases{
        {"84.75", 84, 8475},
        {"-3.9", -3, -390},
        {"150", 150, 15000},
        {"150.0", 150, 15000},
        {"0.99", 0, 99},
        {"", std::nullopt, std::nullopt},
        {"N/A", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"31.5", 31, 3150},
        {"0.30000000000000004", 0, 30},
        {"007", 7, 700},
        {"-12", -12, -1200},
        {"+5", 5, 500},
        // past 15 digits the value is read as a double, as any other decimal text; beyond any amount it is none
        {"1234567890123456789", 1234567890123456789, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report_numbers::wholePart(c.cell), c.whole) << c.cell.toStdString();
        EXPECT_EQ(paiseOf(report_numbers::amount(c.cell)), c.paise) << c.cell.toStdString();
    }
    // Cut towards zero as well; rounding down would give -8.
    EXPECT_EQ(report_numbers::truncated(-7.5), -7);
}

TEST(StockRows, ValuesAsDecimalTextsAndTruncatedSums)
{
    // Salt has no quantity and the last product has no name, to show what stands in for each.
    const ReportSheet sheet = showStockRow(products(json::parse(R"([
        {"name":"Tea","quantity":3,"sellingPrice":10.5,"purchasePrice":8,"createdAt":"2024-01-01T00:00:00.000Z"},
        {"name":"Soap","quantity":2,"sellingPrice":20.75,"purchasePrice":30.25,"createdAt":"2024-01-01T00:00:00.000Z"},
        {"name":"Salt","sellingPrice":12,"purchasePrice":10,"createdAt":"2024-01-01T00:00:00.000Z"},
        {"quantity":1,"sellingPrice":5,"purchasePrice":4,"createdAt":"2024-01-01T00:00:00.000Z"}])")));
    EXPECT_EQ(sheet.titles(),
              QStringList({"Item Name", "Stock Quantity", "Sales Value", "Purchase Value", "profit margin"}));
    // Values are quantity times price: Soap sells for 2 x 20.75 = 41.5 and costs 2 x 30.25 = 60.5,
    // so its margin is -19.0. Adding the sales values uncut would give 78, not 77.
    const std::vector<QStringList> expected{
        {"Tea", "3", "31.5", "24.0", "7.5"},
        {"Soap", "2", "41.5", "60.5", "-19.0"},
        {"Salt", "0", "0.0", "0.0", "0.0"}, // no quantity: counts 0
        {"null", "1", "5.0", "4.0", "1.0"},
        // 31 + 41 + 0 + 5, 24 + 60 + 0 + 4, 7 - 19 + 0 + 1: each value truncated before it is added
        {"", "6", "77", "88", "-11"},
    };
    EXPECT_EQ(rowsOf(sheet), expected);
}

TEST(StockRows, TheExampleAndTheEmptyReport)
{
    const json tea = json::parse(
        R"([{"name":"Tea","quantity":3,"sellingPrice":10.5,"purchasePrice":8,"createdAt":"2024-01-01T00:00:00.000Z"}])");
    // The export has no row of totals; the shown sheet of the same product adds one, with 31.5 cut
    // to 31 and 7.5 to 7.
    EXPECT_EQ(rowsOf(stockExportRows(products(tea))), (std::vector<QStringList>{{"Tea", "3", "31.5", "24.0", "7.5"}}));
    EXPECT_EQ(rowsOf(showStockRow(products(tea))).back(), QStringList({"", "3", "31", "24", "7"}));
    // With no products the totals still appear, all 0.
    EXPECT_EQ(rowsOf(showStockRow({})), (std::vector<QStringList>{{"", "0", "0", "0", "0"}}));
}

TEST(ExpenseRows, DateAndTimeOnTheShopsClockMissingTextsNullAndTheSum)
{
    // Pinned first, because the date and time cells depend on the zone.
    const PinnedTimeZone india("Asia/Kolkata");
    const auto list = expenses(json::parse(R"([
        {"header":"Rent","amount":2500,"description":"May","modeOfPayment":"Cash","createdAt":"2024-05-01T18:05:00.000Z"},
        {"header":"Tea","amount":40,"createdAt":"2024-05-02T09:30:00.000+05:30"},
        {"header":"Bus","createdAt":"2024-05-03T00:00:00.000Z"}])"));
    // 18:05 UTC is 23:35 in India, shown as 11:35 PM. The second time already carries +05:30, so
    // it stays 09:30. A missing amount reads "null" in its row but adds nothing to the sum: 2500 +
    // 40 = 2540.
    const std::vector<QStringList> rows{
        {"01 May, 2024", "11:35 PM", "Rent", "May", "Cash", "2500"},
        {"02 May, 2024", "09:30 AM", "Tea", "null", "null", "40"},
        {"03 May, 2024", "05:30 AM", "Bus", "null", "null", "null"},
    };
    const ReportSheet shown = showExpenseRow(list);
    EXPECT_EQ(shown.titles(), QStringList({"Date", "Time", "Header", "Description", "M.O.P", "Amount"}));
    std::vector<QStringList> withTotals = rows;
    withTotals.push_back({"", "", "", "", "", "2540"});
    EXPECT_EQ(rowsOf(shown), withTotals);
    EXPECT_EQ(rowsOf(expenseExportRows(list)), rows);
    EXPECT_EQ(rowsOf(showExpenseRow({})), (std::vector<QStringList>{{"", "", "", "", "", "0"}}));
    // Unlike the shown sheet, which keeps its row of totals, an export of nothing has no rows.
    EXPECT_EQ(expenseExportRows({}).rowCount(), 0);
}
