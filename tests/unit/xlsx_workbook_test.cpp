/*
 * Writes report sheets to .xlsx files in a temporary documents folder and reads them back to
 * compare names, rows and cell types. Most tests call writeWorkbook directly; the last goes
 * through the background task and awaits its path. Directory listings check that neither a
 * successful nor a failed write leaves other files behind.
 */
#include "platform/workbook_export.h"
#include "platform/xlsx_workbook.h"
#include "support/core/await_task.h"
#include "support/core/documents_folder.h"
#include "support/core/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>

namespace {

ReportSheet sheetOf(const QStringList& titles, const std::vector<QStringList>& rows)
{
    ReportSheet sheet(titles);
    for (const QStringList& row : rows)
        sheet.appendRow(row);
    return sheet;
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and file names
// can be reused. documentsFilePath resolves into this folder while the fixture lives.
class WorkbookTest : public ::testing::Test {
protected:
    TemporaryDocumentsFolder documents;
};

} // namespace

TEST_F(WorkbookTest, EveryCellIsTextRowOneTheTitlesBlankRowsKept)
{
    const ReportSheet sheet = sheetOf(
        {"Date", "Total", "Note"},
        {{"", "", ""}, {"01 May, 2024", "20", "₹ chai & \"cake\" <b>"}, {"", "0070", ""}, {"", "Total", "450.0"}});
    const QString path = documents.filePath("Sale.xlsx");
    writeWorkbook(sheet, path);
    const WorkbookContents read = readWorkbook(path);
    EXPECT_EQ(read.sheetNames, QStringList{"Sheet1"});
    // Blank cells at the end of a row are not read back, so {"", "0070", ""} becomes {"", "0070"}
    // and the blank row becomes {}. Leading blanks stay, because they hold the later cells in
    // their columns.
    const std::vector<QStringList> expected{{"Date", "Total", "Note"},
                                            {},
                                            {"01 May, 2024", "20", "₹ chai & \"cake\" <b>"},
                                            {"", "0070"},
                                            {"", "Total", "450.0"}};
    EXPECT_EQ(read.rows, expected);
    // Stored as numbers, "0070" and "450.0" would lose their zeros.
    EXPECT_EQ(read.cellsNotText, 0);
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Sale.xlsx"});
}

TEST_F(WorkbookTest, ASecondWriteReplacesTheFileWhole)
{
    const QString path = documents.filePath("Stock.xlsx");
    writeWorkbook(sheetOf({"Item Name"}, {{"Tea"}, {"Cake"}, {"Soap"}}), path);
    writeWorkbook(sheetOf({"Item Name"}, {{"Salt"}}), path);
    // The second sheet is shorter, so any row left from the first write would show up here.
    EXPECT_EQ(readWorkbook(path).rows, (std::vector<QStringList>{{"Item Name"}, {"Salt"}}));
}

TEST_F(WorkbookTest, AFileThatCannotBeWrittenFailsWithItsNameAndLeavesNoTemporaryFile)
{
    const auto failureOf = [](const QString& path) -> std::string {
        try {
            writeWorkbook(sheetOf({"A"}, {{"1"}}), path);
        } catch (const WorkbookError& failure) {
            return failure.what();
        }
        // This text contains neither expected message, so a write that wrongly succeeds fails the
        // check too.
        return "no failure";
    };
    EXPECT_NE(failureOf(documents.filePath("missing/Expense.xlsx")).find("Could not write Expense.xlsx"),
              std::string::npos);
    QDir(documents.path()).mkdir("Sale.xlsx"); // a folder where the file should go: the rename fails
    EXPECT_NE(failureOf(documents.filePath("Sale.xlsx")).find("Could not write Sale.xlsx"), std::string::npos);
    // Folders and hidden entries are listed as well, so this covers both failures: "missing" was
    // not created and no temporary file remains.
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Sale.xlsx"});
    EXPECT_TRUE(QFileInfo(documents.filePath("Sale.xlsx")).isDir());
}

TEST_F(WorkbookTest, BackgroundWriteLandsInTheDocumentsFolderAndReportsProgress)
{
    ReportSheet big({"N", "Text"});
    for (int row = 0; row < 10000; ++row)
        big.appendRow({QString::number(row), QStringLiteral("row %1").arg(row)});
    // Atomic because the progress callback may run on another thread than the test. It is captured
    // by reference and outlives the task, which is awaited in the next statement.
    std::atomic<int> lastProgress = 0;
    const QString path = awaitTask(
        writeWorkbookInBackground(big, documentsFilePath("Purchase.xlsx"), [&](int rows) { lastProgress = rows; }));
    EXPECT_EQ(path, documents.filePath("Purchase.xlsx"));
    // Progress counts data rows without the titles, while the file read back has 10001 rows.
    EXPECT_EQ(lastProgress, 10000);
    const WorkbookContents read = readWorkbook(path);
    ASSERT_EQ(read.rows.size(), 10001u);
    // The titles are at index 0, so index 10000 is the last data row, numbered 9999.
    EXPECT_EQ(read.rows[10000], QStringList({"9999", "row 9999"}));
}
