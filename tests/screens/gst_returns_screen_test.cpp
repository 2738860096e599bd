/*
 * Works the GST returns page through its named controls against a scripted server, and checks the
 * figures on screen, the requests sent, the notices and the saved files. A test scripts its
 * replies, opens the page by way of the reports page and presses View; the reply then feeds the
 * summary, the lists of bills and both saves, so a save has to follow a View. The same sample
 * reply serves all the tests, and one table of expected figures is held against both the screen
 * and the workbook. Saved files go to a temporary folder that each test points the program to.
 */
#include "controls/report_table_model.h"
#include "documents/document_output.h"
#include "pages/gst_returns_page.h"
#include "pages/reports_page.h"
#include "support/core/documents_folder.h"
#include "support/core/gstr1_reply.h"
#include "support/core/recording_file_share.h"
#include "support/core/sheet_rows.h"
#include "support/core/workbook_reader.h"
#include "support/ui/find_widget.h"
#include "support/ui/pin_dialog_driver.h"
#include "support/ui/scripted_screen_test.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Rows = std::vector<QStringList>;

// The figures are texts because the display form is checked too, two decimals included. In the B2C
// small row 9 % of 1200.50 is 108.045, shown as 108.05 for each of CGST and SGST.
const Rows shownSummary{{"B2B", "1", "300.09", "0.00", "5.14", "5.13", "0.00"},
                        {"B2C large", "1", "100000.00", "18000.00", "0.00", "0.00", "0.00"},
                        {"B2C small", "1", "1200.50", "0.00", "108.05", "108.05", "0.00"},
                        {"Nil rated", "1", "90.75", "0.00", "0.00", "0.00", "0.00"},
                        {"HSN rows (B2B)", "1", "200.09", "0.00", "5.01", "5.01", "0.00"},
                        {"HSN rows (B2C)", "1", "100000.00", "18000.00", "0.00", "0.00", "0.00"},
                        {"Documents", "10", "0.00", "0.00", "0.00", "0.00", "0.00"}};

QStringList itemsOf(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

class GstReturnsScreenTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        window.navigator.pushAsOnly("/home-stand-in");
        // No PIN is asked for unless a test changes this reply.
        server.answer("/api/v1/pinstatus", {200, "false"});
        documents::setDocumentsFolder(documents.path()); // another test may have pointed it elsewhere
    }

    // Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves only
    // this helper, and the calling test goes on.
    void openFromReports()
    {
        window.navigator.push("/reports_page");
        ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<ReportsPage>() != nullptr; }));
        QTest::mouseClick(findByAccessibleName<QPushButton>("GST Returns", window.top<ReportsPage>()), Qt::LeftButton);
        ASSERT_TRUE(TestWindow::waitUntil([&] { return page() != nullptr; }));
    }
    // Null while another screen is on top, which is how openFromReports tells that the page has
    // arrived.
    GstReturnsPage* page() const { return window.top<GstReturnsPage>(); }
    template <typename T>
    T* control(const QString& name) const
    {
        // Searches anew on each call, so no pointer to a control is kept between steps.
        return findByAccessibleName<T>(name, page());
    }
    void press(const QString& name) const { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    // Counts by part of the address, so requests for every period and quarter are included.
    int gstRequests() const { return int(server.receivedTargets().filter("/api/v1/gst/gstr1").size()); }
    // Presses "View" and waits for the summary of the scripted reply.
    bool viewReturn()
    {
        press("View");
        // 7 is the number of rows in shownSummary. This tells only the first View apart: a
        // repeated one finds the seven rows already there, so the tests wait for something else
        // then.
        return TestWindow::waitUntil([&] { return page()->summary().rowCount() == 7; });
    }
    // `before` is the number of notices taken ahead of the step under test, so what earlier steps
    // reported is left out.
    std::vector<QString> noticesSince(std::size_t before) const
    {
        const std::vector<QString> all = window.noticeTexts();
        return {all.begin() + std::ptrdiff_t(before), all.end()};
    }

    TemporaryDocumentsFolder documents;
    // Its list of paths tells the workbook test when the file has been handed over, and where it
    // is.
    InstalledFileShare shared;
};

} // namespace

TEST_F(GstReturnsScreenTest, ViewShowsTheChosenPeriodsSummaryAndTheBillsToLookAt)
{
    server.answer("/api/v1/gst/gstr1", {200, gstr1ReplyText});
    openFromReports();
    for (const char* name : {"Month", "Year", "Return for", "View", "Save GSTR-1", "Save as workbook", "Summary",
                             "Kept out of B2B", "Derived for older bills", "GST Returns"})
        EXPECT_NE(control<QWidget>(name), nullptr) << name;
    const QDate today = QDate::currentDate();
    // The entries count from 0, so January is 0 and March is 2.
    EXPECT_EQ(control<QComboBox>("Month")->currentIndex(), today.month() - 1);
    EXPECT_EQ(control<QSpinBox>("Year")->value(), today.year());
    EXPECT_EQ(control<QComboBox>("Return for")->currentText(), "Month");
    // Nothing can be saved until a return has been viewed.
    EXPECT_FALSE(control<QPushButton>("Save GSTR-1")->isEnabled());

    ASSERT_TRUE(viewReturn());
    // The part in single quotes is copied as it stands and MMyyyy is filled in, so March 2027
    // would end in 032027. With "Month" chosen no quarter is sent.
    EXPECT_EQ(server.receivedTargets().last(), today.toString("'/api/v1/gst/gstr1?period='MMyyyy"));
    EXPECT_EQ(rowsOf(page()->summary().sheet()), shownSummary);
    QStringList headings;
    for (int column = 0; column < page()->summary().columnCount(); ++column)
        headings << page()->summary().headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headings, QStringList({"Section", "Count", "Taxable value", "IGST", "CGST", "SGST", "Cess"}));
    // A bill with two reasons has a line for each, as INV-005 shows.
    EXPECT_EQ(itemsOf(control<QListWidget>("Kept out of B2B")),
              QStringList({"INV-005 of 18-12-2026: Check the GSTIN: its check character should be O",
                           "INV-005 of 18-12-2026: A line has no HSN code"}));
    EXPECT_EQ(itemsOf(control<QListWidget>("Derived for older bills")),
              QStringList({"OLD-010 of 20-12-2026: rate and tax from the lines' GST texts; place of supply: the "
                           "shop's state"}));
    EXPECT_TRUE(control<QPushButton>("Save GSTR-1")->isEnabled());

    // Index 2 is March, and entry 4 of "Return for" is the fourth quarter because entry 0 is
    // "Month". Together with the year they make period=032027&quarter=4.
    control<QComboBox>("Month")->setCurrentIndex(2);
    control<QSpinBox>("Year")->setValue(2027);
    control<QComboBox>("Return for")->setCurrentIndex(4);
    press("View");
    // The summary is already filled from the first View, so the wait is for the second request.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return gstRequests() == 2; }));
    EXPECT_EQ(server.receivedTargets().last(), "/api/v1/gst/gstr1?period=032027&quarter=4");
}

TEST_F(GstReturnsScreenTest, ThePinGuardsTheReturnAndARefusedPeriodShowsItsMessage)
{
    server.answer("/api/v1/gst/gstr1", {200, gstr1ReplyText});
    openFromReports();
    // Switched on only once the page is open, so the PIN dialog that follows belongs to View.
    server.answer("/api/v1/pinstatus", {200, "true"});
    server.answer("/api/v1/verifypin", {200, R"({"success":false})"});
    press("View");
    ASSERT_TRUE(enterPinInDialog("123456"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.noticeTexts().empty(); }));
    // The count of 0 below means something only after the replies under way have been read; before
    // that, a request could still follow.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Incorrect pin"});
    EXPECT_EQ(gstRequests(), 0);

    // The same PIN is entered again and only the server's verdict differs, so that alone decides
    // whether the return is fetched.
    server.answer("/api/v1/verifypin", {200, R"({"success":true})"});
    press("View");
    ASSERT_TRUE(enterPinInDialog("123456"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return page()->summary().rowCount() == 7; }));
    EXPECT_EQ(gstRequests(), 1);

    server.answer("/api/v1/pinstatus", {200, "false"});
    server.answer("/api/v1/gst/gstr1", {400, R"({"message":"quarter must be 1, 2, 3 or 4"})"});
    // Taken before the press, since the notice about the wrong PIN is already in the list.
    const std::size_t before = window.noticeTexts().size();
    press("View");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.noticeTexts().size() > before; }));
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(noticesSince(before), std::vector<QString>{"quarter must be 1, 2, 3 or 4"});
    // The refused period also takes away what the earlier View had made ready to save.
    EXPECT_FALSE(control<QPushButton>("Save GSTR-1")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("Save as workbook")->isEnabled());
    EXPECT_EQ(page()->summary().rowCount(), 0); // no figures of another period stay on screen
}

TEST_F(GstReturnsScreenTest, SaveGstr1WritesTheReplyWithoutTheReviewOrSaysWhyNot)
{
    server.answer("/api/v1/gst/gstr1", {200, gstr1ReplyText});
    openFromReports();
    ASSERT_TRUE(viewReturn());
    // December 2026 comes from the sample reply and not from the chosen period, which is today's
    // month here.
    const QString path = documents.filePath("GSTR1_27AAPFU0939F1ZV_122026.json");

    std::size_t before = window.noticeTexts().size();
    press("Save GSTR-1");
    // Checked straight after the click, so the save has to finish, and its notice appear, within
    // the click.
    EXPECT_EQ(noticesSince(before), std::vector<QString>{"GSTR-1 saved to " + path});
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), gstr1FileTextOf(gstr1ReplyText));
    saved.close();
    // Hidden files are listed too, so a temporary file left beside the saved one would show up.
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{saved.fileName().section('/', -1)});

    // A folder where the file should go: the write fails whole, with one notice.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    before = window.noticeTexts().size();
    press("Save GSTR-1");
    const std::vector<QString> failed = noticesSince(before);
    // Has to stop the test when the list is empty, because front() is called next.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(failed.front().startsWith("GSTR-1 not saved: " + path)) << failed.front().toStdString();

    // A shop without a GSTIN has no file to upload.
    nlohmann::ordered_json noGstin = nlohmann::ordered_json::parse(gstr1ReplyText);
    // The key stays and only its value becomes null. The ordered type keeps the other keys in
    // their places, so the reply is otherwise the same.
    noGstin["gstin"] = nullptr;
    server.answer("/api/v1/gst/gstr1", {200, QByteArray::fromStdString(noGstin.dump())});
    press("View");
    // The seven rows of the first View are still no proof of a new reply, so this waits for the
    // second request and for the save button to be on.
    ASSERT_TRUE(
        TestWindow::waitUntil([&] { return gstRequests() == 2 && control<QPushButton>("Save GSTR-1")->isEnabled(); }));
    before = window.noticeTexts().size();
    press("Save GSTR-1");
    // The button stays enabled without a GSTIN, and the press answers with the reason.
    EXPECT_EQ(noticesSince(before), std::vector<QString>{"Add the shop's GSTIN before saving GSTR-1"});
}

TEST_F(GstReturnsScreenTest, SaveAsWorkbookWritesOneSheetPerSectionThatOpenpyxlReads)
{
    server.answer("/api/v1/gst/gstr1", {200, gstr1ReplyText});
    openFromReports();
    ASSERT_TRUE(viewReturn());
    press("Save as workbook");
    // Unlike the GSTR-1 file, the workbook is not expected to be there when the click returns, and
    // it gets up to a minute.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !shared->paths.isEmpty(); }, 60000));
    EXPECT_EQ(shared->paths.last(), documents.filePath("GSTR1_27AAPFU0939F1ZV_122026.xlsx"));
    const WorkbookContents workbook = readWorkbook(shared->paths.last());
    // The summary comes first, then a sheet for each of its seven rows in the same order.
    EXPECT_EQ(workbook.sheetNames,
              QStringList({"Summary", "B2B", "B2CL", "B2CS", "Nil", "HSN B2B", "HSN B2C", "Documents"}));
    // Amounts are stored as text as well, so they read back with their decimals, such as
    // "118000.00".
    EXPECT_EQ(workbook.cellsNotText, 0);
    // Guards the indexes up to 7 used below.
    ASSERT_EQ(workbook.sheetRows.size(), 8u);
    Rows summary = shownSummary;
    // rowsOf gave the rows without titles on screen, while the sheet holds them as its first row.
    summary.insert(summary.begin(), {"Section", "Count", "Taxable value", "IGST", "CGST", "SGST", "Cess"});
    EXPECT_EQ(workbook.sheetRows[0], summary);
    EXPECT_EQ(workbook.sheetRows[1].size(), 3u); // titles and the two rates of INV-001
    // Row 0 holds the titles, so index 2 is the second rate. value() gives an empty text when the
    // row is too short, where an index would crash.
    EXPECT_EQ(workbook.sheetRows[1][2].value(7), "0.25");
    // The invoice value is the taxable value plus the tax at 18 %: 100000.00 + 18000.00 =
    // 118000.00.
    EXPECT_EQ(workbook.sheetRows[2][1],
              QStringList({"29", "INV-003", "04-12-2026", "118000.00", "18", "100000.00", "18000.00", "", "", "0.00"}));
    // The last three figures belong together: 10 − 1 = 9.
    EXPECT_EQ(workbook.sheetRows[7][1],
              QStringList({"Invoices for outward supply", "INV-001", "OLD-010", "10", "1", "9"}));
    EXPECT_TRUE(control<QPushButton>("Save as workbook")->isEnabled());
}
