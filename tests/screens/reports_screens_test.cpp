/*
 * Drives the reports screen and the report table with simulated clicks and keys against a scripted
 * server, then checks the requests sent, the rows shown and the workbooks written. On the reports
 * screen a test ticks a type, chooses dates and presses View; the table opens once the lock
 * status, a PIN if the lock is on, and the report reply have gone through. Other tests push the
 * table directly with parsed orders, expenses or products. The fixture's helpers look up the
 * current screen or dialog on each call, so a test must wait for it to appear before acting on it.
 * Exports land in a temporary documents folder and end at a recording file share, whose last path
 * is read back.
 */
#include "controls/custom_date_picker.h"
#include "controls/report_table_model.h"
#include "controls/zoomable_table_view.h"
#include "pages/report_table.h"
#include "pages/reports_page.h"
#include "support/core/documents_folder.h"
#include "support/core/recording_file_share.h"
#include "support/core/sheet_rows.h"
#include "support/core/workbook_reader.h"
#include "support/ui/accessible_tree.h"
#include "support/ui/find_widget.h"
#include "support/ui/pin_dialog_driver.h"
#include "support/ui/scripted_screen_test.h"

#include <QCalendarWidget>
#include <QDir>
#include <QUrlQuery>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

using models::json;

namespace {

using Rows = std::vector<QStringList>;

// Reads the model's sheet rather than the painted view. It follows the party filter and includes
// the row of totals, but not the headings.
Rows shownRows(const ReportTableModel& model)
{
    return rowsOf(model.sheet());
}

QStringList headings(const ReportTableModel& model)
{
    QStringList titles;
    for (int column = 0; column < model.columnCount(); ++column)
        titles << model.headerData(column, Qt::Horizontal).toString();
    return titles;
}

// A bare array, so that it can be parsed directly or wrapped in a reply under a key such as
// "purchase". On screen it makes six rows: blank, Tea, Cake, blank, Salt, total. The total is 10 x
// 2 + 50 x 1 + 5 x 1 = 75.
const char* const twoParties = R"([
  {"createdAt":"2024-05-01T10:30:00.000Z","modeOfPayment":"Cash","party":{"name":"Ram","createdAt":"2024-01-01T00:00:00Z"},
   "orderItems":[{"price":10,"quantity":2,"product":{"name":"Tea","createdAt":"2024-01-01T00:00:00Z"}},
                 {"price":50,"quantity":1,"product":{"name":"Cake","createdAt":"2024-01-01T00:00:00Z"}}]},
  {"createdAt":"2024-05-01T11:00:00.000Z","modeOfPayment":"UPI","party":{"name":"Sita","createdAt":"2024-01-01T00:00:00Z"},
   "orderItems":[{"price":5,"quantity":1,"product":{"name":"Salt","createdAt":"2024-01-01T00:00:00Z"}}]}])";

const QByteArray partyList = R"({"data":[{"name":"Ram","createdAt":"2024-01-01T00:00:00Z"},
                                         {"name":"Sita","createdAt":"2024-01-01T00:00:00Z"}]})";

class ReportScreensTest : public ScriptedScreenTest {
protected:
    // Leaves a screen at the bottom of the stack, so that popping the screen under test has
    // somewhere to return to.
    void SetUp() override { window.navigator.pushAsOnly("/home-stand-in"); }

    // --- the reports screen
    void openReports() { window.navigator.push("/reports_page"); }
    // Null while another screen is on top, which lets tests poll it to learn when the reports
    // screen is back. The helpers below that use it need it to be on top.
    ReportsPage* reports() const { return window.top<ReportsPage>(); }
    void tick(const QString& title) const
    {
        QTest::mouseClick(findByAccessibleName<QCheckBox>(title, reports()), Qt::LeftButton);
    }
    // Gives the titles of all ticked boxes, so comparing with a one-entry list also proves that no
    // other box is ticked.
    QStringList ticked() const
    {
        QStringList titles;
        for (auto* box : reports()->findChildren<QCheckBox*>())
            if (box->isChecked())
                titles << box->text();
        return titles;
    }
    // Index 0 is the start date and 1 the end date, in the order findChildren returns them.
    CustomDatePicker* datePicker(int index) const { return reports()->findChildren<CustomDatePicker*>().at(index); }
    void chooseDate(int index, const QDate& date) const
    {
        // The dialog is looked up as soon as this returns, so opening must not block. If it is
        // missing, the ASSERT below ends only this helper and the calling test carries on.
        datePicker(index)->openPicker();
        auto* dialog = findWindow<QDialog>("datePickerDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCalendarWidget*>("datePickerCalendar")->setSelectedDate(date);
        QTest::mouseClick(findByAccessibleName<QPushButton>("OK", dialog), Qt::LeftButton);
    }
    // Counted from today, so the range ends on the current day whenever the tests run.
    void chooseLastWeek() const
    {
        chooseDate(0, QDate::currentDate().addDays(-7));
        chooseDate(1, QDate::currentDate());
    }
    void view() const { QTest::mouseClick(findByAccessibleName<QPushButton>("View", reports()), Qt::LeftButton); }
    // Counts every report request since the test began. To learn what one press of View caused,
    // take the difference between two calls.
    int reportRequests() const
    {
        int count = 0;
        for (const QString& target : server.receivedTargets())
            count += target.startsWith("/api/v1/report") ? 1 : 0;
        return count;
    }

    // --- the report table
    void openTable(tableArg argument) { window.navigator.push("/table_page", std::move(argument)); }
    // Null unless the table is the top screen; tests wait on this to see a report open and compare
    // it with null to see that none did.
    ReportTable* table() const { return window.top<ReportTable>(); }
    void press(const QString& action) const
    {
        QTest::mouseClick(findByAccessibleName<QToolButton>(action, table()), Qt::LeftButton);
    }
    // Null when no filter dialog is open. typeParty and pressInDialog need an open one, whereas
    // suggestions copes without.
    QDialog* filterDialog() const { return findWindow<QDialog>("partyFilterDialog"); }
    void typeParty(const QString& text) const
    {
        QTest::keyClicks(findByAccessibleName<QLineEdit>("Party", filterDialog()), text);
    }
    QStringList suggestions() const
    {
        QStringList names;
        // A missing dialog or list counts as no suggestions, so this can be polled while the
        // dialog is still opening or the reply is on its way.
        if (auto* list = filterDialog() ? filterDialog()->findChild<QListWidget*>() : nullptr)
            for (int row = 0; row < list->count(); ++row)
                names << list->item(row)->text();
        return names;
    }
    void pressInDialog(const QString& name) const
    {
        // Searching for QAbstractButton finds push buttons and tool buttons alike, so one helper
        // serves "Cancel", "clear" and "Add party".
        QTest::mouseClick(findByAccessibleName<QAbstractButton>(name, filterDialog()), Qt::LeftButton);
    }
    // Presses "Share" and waits for the file to reach the share facility; returns its path.
    QString share()
    {
        // Paths from earlier exports stay in the record, so a new one shows as a higher count, not
        // as a non-empty list. After 60 seconds without one the result is an empty path.
        const int before = shared->paths.size();
        press("Share");
        if (!TestWindow::waitUntil([&] { return shared->paths.size() > before; }, 60000))
            return {};
        return shared->paths.last();
    }

    // GoogleTest builds a new fixture object for each test, so both members are constructed afresh
    // every time and destroyed in reverse order, the share before the folder.
    TemporaryDocumentsFolder documents;
    InstalledFileShare shared;
};

// Takes a JSON array of orders. The type is given as text and decides the headings, the party list
// that is asked for and the name of the exported file.
tableArg ordersArg(const char* orders, const char* type = "ReportType.sale")
{
    return {.orders = std::make_shared<const std::vector<Order>>(readOrderList(json::parse(orders))),
            .reportType = type};
}

} // namespace

TEST_F(ReportScreensTest, TickRowsToggleAndViewWithoutATypeAsksForOne)
{
    openReports();
    ASSERT_NE(reports(), nullptr);
    EXPECT_NE(findByAccessibleName<QWidget>("Reports", reports()), nullptr);
    // The rows look like check boxes but hold one choice at most: ticking Stock unticks Sale, and
    // ticking Stock again leaves nothing chosen.
    tick("Sale Report");
    EXPECT_EQ(ticked(), QStringList{"Sale Report"});
    tick("Stock Report");
    EXPECT_EQ(ticked(), QStringList{"Stock Report"});
    tick("Stock Report");
    EXPECT_TRUE(ticked().isEmpty());
    // With both dates filled in, the missing type is the only thing left to complain about.
    chooseLastWeek();
    view();
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Please select a report type"});
    // An empty list of requests proves nothing while one could still be on its way, so the test
    // waits before looking.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(ReportScreensTest, DatesAreRequiredExceptForStock)
{
    server.answer("/api/v1/pinstatus", {200, "false"});
    // The address for stock has no dates, matching the rule that only this report can do without
    // them.
    server.answer("/api/v1/report?type=report", {200, R"({"inventories":[
        {"name":"Tea","quantity":3,"sellingPrice":10.5,"purchasePrice":8,"createdAt":"2024-01-01T00:00:00Z"}]})"});
    openReports();
    tick("Sale Report");
    view();
    EXPECT_EQ(datePicker(0)->errorText(), "Please select start date");
    EXPECT_EQ(datePicker(1)->errorText(), "Please select end date");
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_TRUE(server.received().isEmpty());

    tick("Stock Report");
    view();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return table() != nullptr; }));
    // The order matters: the lock is asked about first and the report is fetched after it.
    EXPECT_EQ(server.receivedTargets(), (QStringList{"/api/v1/pinstatus", "/api/v1/report?type=report"}));
    EXPECT_EQ(headings(table()->model()),
              QStringList({"Item Name", "Stock Quantity", "Sales Value", "Purchase Value", "profit margin"}));
    // 3 x 10.5 = 31.5, 3 x 8 = 24.0 and the difference is 7.5. The row of totals drops the
    // fraction instead of rounding, so 31.5 becomes "31" and 7.5 becomes "7".
    EXPECT_EQ(shownRows(table()->model()), (Rows{{"Tea", "3", "31.5", "24.0", "7.5"}, {"", "3", "31", "24", "7"}}));
    EXPECT_NE(findByAccessibleName<QWidget>("Stock Report", table()), nullptr);
    // Stock has no parties to filter by, so the button must be absent.
    EXPECT_EQ(findByAccessibleName<QToolButton>("Filter", table()), nullptr);
}

TEST_F(ReportScreensTest, ThePinGuardsTheReport)
{
    struct Case {
        const char* name;
        const char* pinStatus;
        // Null means the case sends no PIN: either the lock is off or the dialog is closed without
        // an entry.
        const char* verifyReply;
        bool closeDialog;
        bool fetched;
        std::vector<QString> notices;
    };
    const std::vector<Case> cases{
        {"lock off", "false", nullptr, false, true, {}},
        {"right pin", "true", R"({"success":true})", false, true, {}},
        {"wrong pin", "true", R"({"success":false})", false, false, {"Incorrect pin"}},
        {"dialog closed", "true", nullptr, true, false, {}},
    };
    // Without a query in the address the answer serves whatever dates are chosen. A report with no
    // sales still opens a table, holding just its row of totals.
    server.answer("/api/v1/report", {200, R"({"sales":[]})"});
    openReports();
    tick("Sale Report");
    chooseLastWeek();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Notices and requests pile up over the whole loop, so each case notes where it starts and
        // looks only at what it added.
        const std::size_t noticesBefore = window.noticeTexts().size();
        const int before = reportRequests();
        server.answer("/api/v1/pinstatus", {200, c.pinStatus});
        if (c.verifyReply)
            server.answer("/api/v1/verifypin", {200, c.verifyReply});
        view();
        if (c.closeDialog) {
            ASSERT_TRUE(closePinDialog());
        } else if (c.verifyReply) {
            ASSERT_TRUE(enterPinInDialog("123456"));
        }
        if (c.fetched) {
            ASSERT_TRUE(TestWindow::waitUntil([&] { return table() != nullptr; }));
            // Even with no orders the row of totals is there: five blank cells followed by seven
            // zeros, twelve in all.
            EXPECT_EQ(shownRows(table()->model()), (Rows{{"", "", "", "", "", "0", "0", "0", "0", "0", "0", "0"}}));
            // The table has to be closed before the next case, as its View press needs the reports
            // screen on top again.
            table()->closeScreen();
            ASSERT_TRUE(TestWindow::waitUntil([&] { return reports() != nullptr; }));
        } else {
            // Nothing visible marks a report that was not fetched, so the pending replies are read
            // first and the requests counted afterwards.
            ASSERT_TRUE(waitUntilRepliesRead());
        }
        EXPECT_EQ(reportRequests() - before, c.fetched ? 1 : 0);
        const std::vector<QString> all = window.noticeTexts();
        EXPECT_EQ(std::vector<QString>(all.begin() + noticesBefore, all.end()), c.notices);
        EXPECT_EQ(ticked(), QStringList{"Sale Report"}); // back on the screen with its choices
    }
}

TEST_F(ReportScreensTest, EveryViewOpensANewTableOfTheChosenRange)
{
    server.answer("/api/v1/pinstatus", {200, "false"});
    // Purchases arrive under the key "purchase", sales under "sales".
    server.answer("/api/v1/report", {200, QByteArray(R"({"purchase":)") + twoParties + "}"});
    openReports();
    tick("Purchase Report");
    chooseLastWeek();
    view();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return table() != nullptr; }));
    ReportTable* first = table();
    EXPECT_EQ(window.routes().count("/table_page"), 1);
    EXPECT_NE(findByAccessibleName<QWidget>("Purchase Report", first), nullptr);
    // Nothing is chosen again after returning, so the second View also shows that the screen kept
    // its type and dates. The first table must not be used from here on.
    window.navigator.pop();
    view();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return table() != nullptr; }));
    const QUrlQuery query(QUrl(server.receivedTargets().last()));
    EXPECT_EQ(query.queryItemValue("type"), "purchase");
    // The end date runs to the last second of its day, so today's orders are included.
    // FullyDecoded turns percent escapes back into plain characters before the comparison.
    EXPECT_EQ(query.queryItemValue("end_date", QUrl::FullyDecoded),
              QDate::currentDate().toString("yyyy-MM-dd") + "T23:59:59.000");
    // The start is sent with the UTC mark "Z", unlike the end, which has no zone.
    EXPECT_TRUE(query.queryItemValue("start_date").endsWith("Z"));
}

TEST_F(ReportScreensTest, ABrokenReplyOpensNoTable)
{
    server.answer("/api/v1/pinstatus", {200, "false"});
    // The sale has a total and nothing else, not even a "createdAt", so the reply is valid JSON
    // but not a readable report.
    server.answer("/api/v1/report", {200, R"({"sales":[{"total":5}]})"});
    openReports();
    tick("Sale Report");
    chooseLastWeek();
    view();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.noticeTexts().empty(); }));
    // Waiting on after the first notice gives a second one, or a table, the chance to show up
    // before the counts are checked.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(window.noticeTexts().size(), 1u);
    EXPECT_EQ(table(), nullptr);
}

TEST_F(ReportScreensTest, TheFilterNarrowsToOnePartyAndClearBringsTheTableBack)
{
    server.answer("/api/v1/party/sale/credit", {200, partyList});
    openTable(ordersArg(twoParties));
    ASSERT_NE(table(), nullptr);
    EXPECT_EQ(headings(table()->model()).size(), 12);
    // Kept to compare with later: one row of it must survive the filter and all six must return
    // when it is cleared.
    const Rows all = shownRows(table()->model());
    ASSERT_EQ(all.size(), 6u);

    press("Filter");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() != nullptr; }));
    EXPECT_NE(findByAccessibleName<QWidget>("Enter party name to Filter", nullptr), nullptr);
    typeParty("42");
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_TRUE(server.received().isEmpty()); // a whole number asks for nothing
    // Without this "zz" would be added to the "42" already in the field.
    findByAccessibleName<QLineEdit>("Party", filterDialog())->clear();
    typeParty("zz"); // the text does not narrow the list
    ASSERT_TRUE(TestWindow::waitUntil([&] { return suggestions() == QStringList({"Ram", "Sita"}); }));
    QListWidget* list = filterDialog()->findChild<QListWidget*>();
    // Item 1 is "Sita". The rectangle is in viewport coordinates, so the click goes to the
    // viewport and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() == nullptr && table()->partyFilter() == "Sita"; }));
    // Index 4 is the Salt row, after a blank row, Tea, Cake and another blank row. The filtered
    // table has no blank row, and its total is worked out anew as 5 instead of 75.
    EXPECT_EQ(shownRows(table()->model()), (Rows{all[4], {"", "", "", "", "", "", "", "", "", "", "Total", "5"}}));

    press("Filter"); // the field keeps "Sita"; Cancel leaves the filter
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() != nullptr; }));
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Party", filterDialog())->text(), "Sita");
    pressInDialog("Cancel");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() == nullptr; }));
    // A filter change posted by the closing dialog would arrive only now, so the check comes after
    // it.
    deliverPostedEvents();
    EXPECT_EQ(table()->partyFilter(), "Sita");

    press("Filter");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() != nullptr; }));
    pressInDialog("clear");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return table()->partyFilter().isEmpty(); }));
    EXPECT_EQ(shownRows(table()->model()), all);
}

TEST_F(ReportScreensTest, APurchaseFilterSuggestsSuppliersAndTheAddIconOpensTheSupplierEditor)
{
    server.answer("/api/v1/party/purchase/credit", {200, partyList});
    openTable(ordersArg(twoParties, "ReportType.purchase"));
    press("Filter");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() != nullptr; }));
    // The server's list is shown as it came, so "R" offers both names even though only "Ram"
    // contains one.
    typeParty("R");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return suggestions().size() == 2; }));
    // A single letter makes a single request, and a purchase report asks for the purchase parties,
    // not the sale ones.
    EXPECT_EQ(server.receivedTargets(), QStringList{"/api/v1/party/purchase/credit"});
    pressInDialog("Add party");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes().last() == "/create_party"; }));
    EXPECT_EQ(filterDialog(), nullptr) << "out of the editor's way";

    // The editor closes: back to the filter with what was typed.
    QTest::mouseClick(findByAccessibleName<QAbstractButton>("Back", window.navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() != nullptr; }));
    EXPECT_EQ(window.routes().last(), "/table_page");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Party", filterDialog())->text(), "R");
    // The reopened dialog has to offer suggestions for the restored text without another key being
    // pressed.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return suggestions().size() == 2; }));
    pressInDialog("Cancel");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() == nullptr; }));
}

TEST_F(ReportScreensTest, TextOfOnlySpacesSuggestsEveryPartyAndDownThenEnterChoosesTheHighlightedOne)
{
    server.answer("/api/v1/party/sale/credit", {200, partyList});
    openTable(ordersArg(twoParties));
    press("Filter");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() != nullptr; }));
    typeParty("  ");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return suggestions() == QStringList({"Ram", "Sita"}); }));

    auto* field = findByAccessibleName<QLineEdit>("Party", filterDialog());
    // The keys go to the text field, which moves the highlight in the list. Nothing is highlighted
    // at first, so one Down reaches "Ram" and the next "Sita".
    QTest::keyClick(field, Qt::Key_Down);
    // Read through the accessibility tree: first all the entries, then the highlighted one, as a
    // screen reader would be told.
    EXPECT_EQ(accessibleListEntries("Parties"), std::pair(QStringList({"Ram", "Sita"}), QString("Ram")));
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(accessibleListEntries("Parties").second, "Sita");
    // Enter takes the highlighted party, not the two spaces standing in the field.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() == nullptr && table()->partyFilter() == "Sita"; }));
}

TEST_F(ReportScreensTest, SaleExportWritesEveryRowWhateverTheFilterAndReplacesTheFile)
{
    server.answer("/api/v1/party/sale/credit", {200, partyList});
    openTable(ordersArg(twoParties));
    press("Filter");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return filterDialog() != nullptr; }));
    typeParty("Ram");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return suggestions().size() == 2; }));
    QListWidget* list = filterDialog()->findChild<QListWidget*>();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(TestWindow::waitUntil([&] { return table()->partyFilter() == "Ram"; }));

    // The filter is set to "Ram" at this point, which is what makes Sita's row and the full total
    // of 75 below meaningful.
    const QString path = share();
    EXPECT_EQ(path, documents.filePath("Sale.xlsx"));
    EXPECT_EQ(shared->mimeTypes.last(), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    const WorkbookContents read = readWorkbook(path);
    EXPECT_EQ(read.sheetNames, QStringList{"Sheet1"});
    // Amounts and dates are written as text too, so the workbook shows the same characters as the
    // expected rows.
    EXPECT_EQ(read.cellsNotText, 0);
    // An empty entry is a blank row; one stands before each order. Tea shows 10 per unit and 2 x
    // 10 = 20 in total, and values missing from the order appear as "N/A".
    const Rows expected{
        {"Date", "Time", "Party", "M.O.P.", "Product", "Amount/Unit", "GST Rate/Unit", "CGST/Unit", "SGST/Unit",
         "GST/Unit", "MRP/Unit", "Total"},
        {},
        {"01 May, 2024", "10:30 AM", "Ram", "Cash", "2 x Tea", "N/A", "N/A%", "N/A", "N/A", "N/A", "10", "20"},
        {"01 May, 2024", "10:30 AM", "Ram", "Cash", "1 x Cake", "N/A", "N/A%", "N/A", "N/A", "N/A", "50", "50"},
        {},
        {"01 May, 2024", "11:00 AM", "Sita", "UPI", "1 x Salt", "N/A", "N/A%", "N/A", "N/A", "N/A", "5", "5"},
        {"", "", "", "", "", "", "", "", "", "", "Total", "75"},
    };
    EXPECT_EQ(read.rows, expected);

    window.navigator.pop(); // a smaller report of the same kind replaces the file
    openTable(ordersArg(R"([{"createdAt":"2024-06-01T08:00:00.000Z","orderItems":[{"price":7}]}])"));
    EXPECT_EQ(share(), path);
    // Headings, a blank row, one item and the total make four. Rows left over from the earlier
    // file, which had seven, would show here.
    EXPECT_EQ(readWorkbook(path).rows.size(), 4u);
}

TEST_F(ReportScreensTest, QuarterlyPurchaseExpenseAndStockWorkbooks)
{
    openTable(
        ordersArg(R"([{"createdAt":"2024-05-01T10:30:00.000Z","modeOfPayment":"Cash","user":{"taxFile":"quarterly"},
        "orderItems":[{"price":150,"quantity":3,"product":{"name":"Rice","purchasePrice":150,"createdAt":"2024-01-01T00:00:00Z"}}]}])",
                  "ReportType.purchase"));
    EXPECT_EQ(headings(table()->model()).size(), 12); // on screen a purchase report is always wide
    const WorkbookContents purchase = readWorkbook(share());
    // The user files quarterly, so the workbook leaves out the five GST columns and has seven
    // instead of twelve. 3 x 150 gives "450.0" in the item's row and "450" in the total.
    EXPECT_EQ(purchase.rows,
              (Rows{{"Date", "Time", "Party", "M.O.P.", "Product", "MRP/Unit", "Total"},
                    {},
                    {"01 May, 2024", "10:30 AM", "N/A", "Cash", "3 x Rice", "150.0", "450.0"},
                    {"", "", "", "", "", "Total", "450"}}));
    EXPECT_TRUE(shared->paths.last().endsWith("/Purchase.xlsx"));

    window.navigator.pop();
    openTable({.expenses = std::vector<Expense>{}, .reportType = "ReportType.expense"});
    EXPECT_EQ(shownRows(table()->model()), (Rows{{"", "", "", "", "", "0"}}));
    // With no expenses the screen still shows a total of 0, but the workbook has the headings
    // alone.
    EXPECT_EQ(readWorkbook(share()).rows, (Rows{{"Date", "Time", "Header", "Description", "M.O.P", "Amount"}}));

    window.navigator.pop();
    openTable({.products = readProductList(json::parse(R"([{"name":"Tea","quantity":3,"sellingPrice":10.5,
        "purchasePrice":8,"createdAt":"2024-01-01T00:00:00Z"}])")),
               .reportType = "ReportType.stock"});
    const WorkbookContents stock = readWorkbook(share());
    // The workbook holds the product rows only; the totals that the screen adds for stock are not
    // exported.
    EXPECT_EQ(stock.rows,
              (Rows{{"Item Name", "Stock Quantity", "Sales Value", "Purchase Value", "profit margin"},
                    {"Tea", "3", "31.5", "24.0", "7.5"}}));
    EXPECT_TRUE(shared->paths.last().endsWith("/Stock.xlsx"));
}

TEST_F(ReportScreensTest, AWorkbookThatCannotBeWrittenShowsOneRedNoticeAndIsNotShared)
{
    // A directory of the same name makes opening the file for writing fail, without relying on
    // permissions.
    QDir(documents.path()).mkdir("Expense.xlsx"); // a folder stands where the file should go
    openTable({.expenses = std::vector<Expense>{}, .reportType = "ReportType.expense"});
    press("Share");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    // The count of notices is checked once the export has ended, so a second notice from its last
    // steps would be caught.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !table()->isExporting(); }));
    ASSERT_EQ(window.notices().size(), 1u);
    EXPECT_EQ(window.notices()[0].first, NoticeKind::error);
    EXPECT_TRUE(window.notices()[0].second.contains("Expense.xlsx"));
    EXPECT_TRUE(shared->paths.isEmpty());
}

TEST_F(ReportScreensTest, ABigExportShowsItsProgressAndLeavesTheWindowResponsive)
{
    std::vector<Expense> expenses;
    const Expense tea
        = Expense::fromMap(json::parse(R"({"header":"Tea","amount":40,"createdAt":"2024-05-01T10:00:00Z"})"));
    // Lies 5000 rows above the number from which progress is shown, so the bar must appear and the
    // writing takes long enough to observe.
    expenses.assign(ReportTable::exportProgressFrom + 5000, tea);
    openTable({.expenses = expenses, .reportType = "ReportType.expense"});
    press("Share");
    // Looked up right after the press with no wait between, so the bar has to be there as soon as
    // the export starts.
    auto* progress = findByAccessibleName<QProgressBar>("Exporting", table());
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    int ticks = 0; // the window's own timers keep running while the file is written
    QTimer beat;
    // The timer fires on the test's own thread, and only while its event loop runs. An export that
    // held this thread until it finished would leave the count at 0.
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start(10);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !shared->paths.isEmpty(); }, 60000));
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(progress->isVisible());
    // One row per expense plus the headings; an expense workbook has no row of totals.
    EXPECT_EQ(readWorkbook(shared->paths.last()).rows.size(), expenses.size() + 1);
}

TEST_F(ReportScreensTest, TheTablePansAndZooms)
{
    // 400 rows make the table far taller than its window, which the dragging below needs.
    std::vector<Expense> expenses(
        400, Expense::fromMap(json::parse(R"({"header":"Tea","amount":40,"createdAt":"2024-05-01T10:00:00Z"})")));
    openTable({.expenses = expenses, .reportType = "ReportType.expense"});
    ZoomableTableView* view = table()->view();
    EXPECT_TRUE(view->showGrid());
    EXPECT_TRUE(view->horizontalHeader()->font().bold());
    EXPECT_GT(view->horizontalHeader()->font().pointSizeF(), view->font().pointSizeF());

    const double start = view->zoom();
    // An angle of 120 is one notch of an ordinary wheel. Ctrl makes it zoom, and the event goes to
    // the viewport, where Qt delivers wheel events of a scroll area.
    QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->zoom(), start);
    // The first press takes back the step made by the wheel, the second goes below the starting
    // zoom, and the plus that follows returns to it. This holds only if all three ways of zooming
    // use equal steps.
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(view->zoom(), start);
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    // Compared with a tolerance, since stepping up and down in floating point need not give back
    // exactly the same number.
    EXPECT_NEAR(view->zoom(), start, 1e-9);

    QScrollBar* vertical = view->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(100, 300));
    // Built by hand so that the left button counts as held during the move. Qt reports a move with
    // NoButton as its cause and the held buttons separately.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    // From y = 300 to y = 100 is 200 pixels. The bar started at 0 and must count in pixels, not
    // rows, for its value to match the distance.
    EXPECT_EQ(vertical->value(), 200); // dragged up by 200 pixels: the table followed the pointer
}
