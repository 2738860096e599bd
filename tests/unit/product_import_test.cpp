// Product tables from a file: CSV and XLSX read into rows, and each row checked as the product editor would.
#include "models/product_import.h"
#include "models/report_sheet.h"
#include "platform/table_file.h"
#include "platform/xlsx_workbook.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Rows and cells are found by position, so the reader must not drop empty ones: an empty line is a
// row with no cells, while ",," is a row of three empty ones.
TEST(TableFile, CsvCellsWithQuotesSeparatorsBomAndEmptyLinesKeepTheirPlaces)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<QStringList> rows;
    };
    // The separator has to be found from the text. Splitting the second case at commas would cut
    // 20,5 in two, and a byte order mark left in place would make the first header differ from
    // "Name".
    const std::vector<Case> cases = {
        {"commas, CRLF and a quoted comma", "Name,Selling price\r\n\"Tea, Assam\",120\r\n",
         {{"Name", "Selling price"}, {"Tea, Assam", "120"}}},
        {"a byte order mark and semicolons", "\xEF\xBB\xBFName;Selling price\nChai;20,5\n",
         {{"Name", "Selling price"}, {"Chai", "20,5"}}},
        {"doubled quotes and a line break in a cell", "Name,Note\n\"Say \"\"hi\"\"\",\"two\nlines\"\n",
         {{"Name", "Note"}, {"Say \"hi\"", "two\nlines"}}},
        {"an empty line keeps the numbering, no last line break", "Name,Selling price\n\nVada,15",
         {{"Name", "Selling price"}, {}, {"Vada", "15"}}},
        {"empty cells", "a,,c\n,,\n", {{"a", "", "c"}, {"", "", ""}}},
        {"Hindi in UTF-8", "Name,Selling price\nचाय,20\n", {{"Name", "Selling price"}, {"चाय", "20"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readCsv(c.bytes), c.rows) << c.what;
    // A quote still open at the end of the input is refused, since everything after it would
    // otherwise end up in one cell.
    EXPECT_THROW(readCsv("Name\n\"never closed\n"), TableFileError);
}

TEST(TableFile, WorkbooksOfEitherWriterReadBackCellForCell)
{
    QTemporaryDir folder;
    const std::vector<QStringList> table = {{"Name", "Selling price", "Barcode"},
                                            {"Tea, Assam", "120", "8901234567890"},
                                            {"चाय", "20", ""}};
    // This till's own writer (texts inline).
    ReportSheet sheet(table[0]);
    for (std::size_t row = 1; row < table.size(); ++row)
        sheet.appendRow(table[row]);
    const QString ours = folder.filePath("ours.xlsx");
    writeWorkbook(sheet, ours);
    EXPECT_EQ(readTableFile(ours), (TableRows{table[0], table[1], {"चाय", "20"}})) << "an empty last cell is no cell";

    // A spreadsheet program's (shared texts, numbers as numbers, an empty row between).
    const QString theirs = folder.filePath("theirs.xlsx");
    const QString script = QStringLiteral(
        "import openpyxl,sys\n"
        "book = openpyxl.Workbook(); sheet = book.active\n"
        "sheet.append(['Name', 'Selling price', 'Barcode'])\n"
        "sheet.append(['Tea, Assam', 120, '8901234567890'])\n"
        "sheet.append([])\n"
        "sheet.append(['\\u091a\\u093e\\u092f', 20.5, None])\n"
        "book.save(sys.argv[1])\n");
    // This needs python3 with openpyxl at that path; without them the test fails here instead of
    // being skipped.
    ASSERT_EQ(QProcess::execute("/usr/bin/python3", {"-c", script, theirs}), 0);
    const TableRows read = readTableFile(theirs);
    // A fatal check, because the lines below index up to read[3]. The empty row must count, or the
    // last one would sit at index 2.
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0], table[0]);
    EXPECT_EQ(read[1], table[1]);
    EXPECT_TRUE(read[2].isEmpty());
    EXPECT_EQ(read[3], QStringList({"चाय", "20.5"}));

    EXPECT_THROW(readXlsx("not a workbook at all, just some text"), TableFileError);
    EXPECT_THROW(readTableFile(folder.filePath("products.txt")), TableFileError);
}

// Only one problem is given per row, and its number is the row's place in the table with the
// header as row 1.
TEST(ProductImport, EachRowIsCheckedAsTheEditorWouldAndSaysWhatIsWrongInWords)
{
    // Headers match in several spellings, such as selling_price and Qty, and a row may be shorter
    // than the header.
    const ImportPlan plan = planImport({
        {"Name", "selling_price", "Purchase Price", "Qty", "GST Rate", "Barcode", "HSN", "Unit", "Expiry date", "Shelf"},
        {"Masala Tea", "120", "100.0", "25", "18", "8901234567890", "0902", "pcs", "2026-03-14", "A1"},
        {"Rusk", "abc", "", "", "", "", "", "", "", ""},
        {},
        {"Biscuit", "12.5"},
        {"", "30"},
        {"Soap", "45", "", "2.5"},
        {"Oil", "150", "", "", "seven"},
        {"Rice", "60", "", "", "", "", "12", "bags", "14/13/2026"},
        {"Dal", "90", "", "", "", "8.9012345678e12", "", "", "46000"},
    });
    ASSERT_FALSE(plan.problem);
    EXPECT_EQ(plan.ignoredColumns, QStringList({"Shelf"}));
    std::vector<QString> problems;
    for (const ImportRow& row : plan.rows)
        problems.push_back(row.problem.value_or("fine"));
    // Index 5 is Oil: the header and the empty row 4 have no entry, so table row 8 lands at 8 - 3
    // = 5.
    EXPECT_FALSE(plan.rows[5].product.contains("GSTRate")) << "a refused value is not sent";
    EXPECT_EQ(problems, (std::vector<QString>{
                            "fine",
                            "row 3: selling price 'abc' is not a number",
                            "row 5: selling price '12.5' is not whole rupees",
                            "row 6: the name is empty",
                            "row 7: quantity '2.5' is not a whole number",
                            "row 8: GST rate 'seven': Enter a rate in digits, such as 18 or 0.25",
                            "row 9: HSN '12' is not 4 to 8 digits",
                            "fine",
                        }))
        << "the empty row 4 is no row";
    // The dump fixes key order and types as well as values: "100.0" becomes the number 100, the
    // rate stays text and pcs is turned into PCS.
    EXPECT_EQ(plan.rows[0].product.dump(),
              R"({"name":"Masala Tea","sellingPrice":120,"purchasePrice":100,"quantity":25,"GSTRate":"18",)"
              R"("barCode":"8901234567890","hsnCode":"0902","uqc":"PCS","expiryDate":"2026-03-14"})");
    // Day numbers count from 30 December 1899, which puts 46000 on 9 December 2025.
    EXPECT_EQ(plan.rows.back().product["expiryDate"], "2025-12-09") << "a spreadsheet's day number";
    EXPECT_EQ(plan.validCount(), 2);
}

TEST(ProductImport, AHeaderWithoutNameOrSellingPriceIsRefusedWhole)
{
    // No table at all, a header with neither column known, and one with only the name; Price alone
    // is not taken for a selling price.
    for (const std::vector<QStringList>& table : std::vector<std::vector<QStringList>>{
             {}, {{"Title", "Price"}, {"Tea", "20"}}, {{"Name"}, {"Tea"}}})
        EXPECT_TRUE(planImport(table).problem.has_value());
}

TEST(ProductImport, TheSampleFileShippedWithTheTillImportsWhole)
{
    // The path is a Qt resource, so the sample has to be built into the test program.
    const ImportPlan plan = planImport(readTableFile(QStringLiteral(":/assets/samples/products.csv")));
    ASSERT_FALSE(plan.problem);
    EXPECT_EQ(plan.validCount(), int(plan.rows.size()));
    // Without a lower bound an empty sample would pass, as 0 valid rows equal 0 rows.
    EXPECT_GE(plan.rows.size(), 10u);
    EXPECT_TRUE(plan.ignoredColumns.isEmpty());
}
