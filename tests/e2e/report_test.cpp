/*
 * Follows a sale report from the home screen to the shared workbook and compares it with the
 * server's own database. The test picks the dates and opens the table as a user would, while
 * storedSales() works out the line count and total with a separate SQL query. The table must agree
 * with that query, and the workbook must then agree with the table. Sharing is recorded instead of
 * performed, which yields the path of the file to read back.
 */
#include "controls/home_card.h"
#include "controls/custom_date_picker.h"
#include "controls/report_table_model.h"
#include "pages/home_page.h"
#include "pages/report_table.h"
#include "pages/reports_page.h"
#include "services/api_v1/api_v1_service.h"
#include "support/core/documents_folder.h"
#include "support/core/money_expectations.h"
#include "support/core/recording_file_share.h"
#include "support/core/shop_server.h"
#include "support/core/workbook_reader.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// What the server stored: the lines of the shop's sale orders in [from, to] (milliseconds since the
// epoch), read straight from its database.
struct StoredSales {
    int lines = 0;
    Money total; // sum of quantity × price
};

// Runs a short Python script on the database file and parses the two figures it prints, so the
// expected values do not pass through the report code under test. Both time limits are inclusive.
StoredSales storedSales(const QString& database, qint64 from, qint64 to)
{
    // Counts only lines of sale orders with entry 0 that are not deleted. Without coalesce an
    // empty range would print None instead of 0 as its sum.
    const QString script = QStringLiteral(
        "import sqlite3, sys\n"
        "db = sqlite3.connect(sys.argv[1])\n"
        "row = db.execute(\"SELECT count(*), coalesce(sum(l.quantity * l.price), 0) FROM order_lines l"
        " JOIN orders o ON o.id = l.order_id WHERE o.kind = 'sale' AND o.entry = 0 AND o.deleted = 0"
        " AND o.created_ms >= ? AND o.created_ms <= ?\", (int(sys.argv[2]), int(sys.argv[3]))).fetchone()\n"
        "print(row[0], row[1])\n");
    QProcess python;
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 {"-c", script, database, QString::number(from), QString::number(to)});
    // A script that does not start, takes over 30 seconds or exits with an error throws, so the
    // test fails instead of comparing with zeros.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        throw std::runtime_error("could not read the database: " + python.readAllStandardError().toStdString());
    // The output looks like "12 345600" and a newline: 12 lines worth 345600 paise. The newline is
    // trimmed off before the number is parsed.
    const QStringList figures = QString::fromUtf8(python.readAllStandardOutput()).split(' ');
    return {figures.value(0).toInt(), Money::ofPaise(figures.value(1).trimmed().toLongLong())}; // stored in paise
}

class ReportEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApiV1Service().initCookiesManager();
        server.signIn();
        window.navigator.pushAsOnly("/home");
    }

    void chooseDate(CustomDatePicker* picker, const QDate& date)
    {
        // openPicker() has to return while the dialog is still open, because the next lines find
        // it and operate it.
        picker->openPicker();
        auto* dialog = findWindow<QDialog>("datePickerDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCalendarWidget*>("datePickerCalendar")->setSelectedDate(date);
        QTest::mouseClick(findByAccessibleName<QPushButton>("OK", dialog), Qt::LeftButton);
    }

    ShopServer server{DemoShop{}};
    TemporaryDocumentsFolder documents;
    InstalledFileShare shared;
    TestWindow window;
};

} // namespace

TEST_F(ReportEndToEnd, LastWeeksSaleReportMatchesTheServersOrdersAndItsWorkbookReadsBack)
{
    ASSERT_TRUE(
        TestWindow::waitUntil([&] { return findByAccessibleName<HomeCard>("Reports", window.top<HomePage>()); }));
    QTest::mouseClick(findByAccessibleName<HomeCard>("Reports", window.top<HomePage>()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<ReportsPage>() != nullptr; }));
    ReportsPage* reports = window.top<ReportsPage>();
    QTest::mouseClick(findByAccessibleName<QCheckBox>("Sale Report", reports), Qt::LeftButton);
    // Seven days back up to and including today covers eight calendar days.
    const QDate start = QDate::currentDate().addDays(-7);
    const QDate end = QDate::currentDate();
    const auto pickers = reports->findChildren<CustomDatePicker*>();
    chooseDate(pickers.at(0), start);
    chooseDate(pickers.at(1), end);
    QTest::mouseClick(findByAccessibleName<QPushButton>("View", reports), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<ReportTable>() != nullptr; }, 30000));

    const ReportTableModel& model = window.top<ReportTable>()->model();
    // The range runs from local midnight on the first day to 23:59:59 on the last, to match the
    // days chosen in the pickers.
    const StoredSales stored = storedSales(server.databasePath(), QDateTime(start, QTime(0, 0)).toMSecsSinceEpoch(),
                                           QDateTime(end, QTime(23, 59, 59)).toMSecsSinceEpoch());
    // Without this an empty shop would pass, as zero lines and a zero total agree with any empty
    // report.
    ASSERT_GT(stored.lines, 0) << "the demo shop sold nothing last week";
    int lines = 0;
    Money sum;
    // The last row holds the grand total and is left out of the sum, which would otherwise count
    // everything twice.
    const int totalsRow = model.rowCount() - 1;
    for (int row = 0; row < totalsRow; ++row) {
        if (model.index(row, 4).data().toString().isEmpty())
            continue; // a blank separator row
        ++lines;
        sum += Money::fromText(model.index(row, 11).data().toString()).value_or(Money());
    }
    EXPECT_EQ(lines, stored.lines);
    EXPECT_EQ(sum, stored.total);
    // The table has 7 or 12 columns. The total stands in the last one and its label just before
    // it, at index 5 or 10.
    const bool quarterly = model.columnCount() == 7;
    EXPECT_EQ(model.index(totalsRow, model.columnCount() - 1).data().toString(), stored.total.text());

    QTest::mouseClick(findByAccessibleName<QToolButton>("Share", window.top<ReportTable>()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !shared->paths.isEmpty(); }, 60000));
    EXPECT_EQ(shared->paths.last(), documents.filePath("Sale.xlsx"));
    const WorkbookContents workbook = readWorkbook(shared->paths.last());
    EXPECT_EQ(workbook.cellsNotText, 0);
    // The workbook has one heading row more than the model, so model row 0 is workbook row 1.
    ASSERT_EQ(static_cast<int>(workbook.rows.size()), model.rowCount() + 1);
    EXPECT_EQ(workbook.rows.front().size(), quarterly ? 7 : 12);
    EXPECT_EQ(workbook.rows.back().last(), stored.total.text());
    EXPECT_EQ(workbook.rows.back().value(quarterly ? 5 : 10), "Total");
    for (int row = 0; row < totalsRow; ++row)
        EXPECT_EQ(workbook.rows[row + 1].value(4), model.index(row, 4).data().toString()) << "row " << row;
}
