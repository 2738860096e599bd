/*
 * Exercises the list of customers and suppliers and the editor that creates or changes one of
 * them, both in a test window against a scripted server. The first fixture answers the loads of
 * both tabs and gives access to the lists, the search suggestions and the row menu; the second
 * opens the editor alone and reads the errors under its fields. Tests act through keys, clicks and
 * context menu events, then compare the rows shown, the notices raised and the requests recorded.
 * Since the page works asynchronously, they wait for a visible result or a request before they
 * check what follows from it.
 */
#include "app/theme.h"
#include "controls/custom_text_field.h"
#include "controls/form_field.h"
#include "controls/parties_list_view.h"
#include "controls/top_bar.h"
#include "pages/create_party_page.h"
#include "pages/party_credit_page.h"
#include "pages/party_list_page.h"
#include "support/ui/find_widget.h"
#include "support/ui/scripted_screen_test.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using api::json;

namespace {

// The three balances cover an advance, zero and a due amount. Only Ram has a phone number, sent as
// a JSON number and not as text, and the editor must still show it as 9876543210.
const QByteArray customers = R"({"data":[
    {"_id":"c1","name":"Ram","phoneNumber":9876543210,"balance":-250,"createdAt":"2024-01-01T00:00:00Z"},
    {"_id":"c2","name":"Sita","balance":0,"createdAt":"2024-01-02T00:00:00Z"},
    {"_id":"c3","name":"Gita","balance":700,"createdAt":"2024-01-03T00:00:00Z"}]})";
const QByteArray suppliers = R"({"data":[{"_id":"s1","name":"Mill","balance":40,"createdAt":"2024-01-01T00:00:00Z"}]})";

// What a row shows: its name, its balance and the balance's colour.
struct Row {
    QString name;
    // The text as displayed, without a sign: a balance of -250 reads "250", and only the colour
    // tells an advance from a due amount.
    QString balance;
    QColor colour;
    friend bool operator==(const Row&, const Row&) = default;
};

// Both tabs are loaded when the page opens, so both answers are scripted in SetUp even for tests
// that look at one tab.
class PartyListTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        server.answer("/api/v1/party/sale/credit", {200, customers});
        server.answer("/api/v1/party/purchase/credit", {200, suppliers});
        server.answer("/api/v1/pinstatus", {200, "false"});
        window.navigator.pushAsOnly("/home-stand-in");
    }

    // Ready means that the customer list is visible, which comes after loading. A test in which
    // the load fails must push the page itself, as this wait would run out. EXPECT stands here
    // because the function returns a value, which rules out ASSERT.
    PartyListPage* open()
    {
        window.navigator.push("/party_list");
        auto* page = window.top<PartyListPage>();
        EXPECT_TRUE(TestWindow::waitUntil([&] { return list(0) && list(0)->isVisible(); }));
        return page;
    }
    // Tab 0 is "Customer", any other number "Supplier". Null when another screen is on top, so
    // waits check the pointer first.
    PartiesListView* list(int tab) const
    {
        auto* page = window.top<PartyListPage>();
        return page ? findByAccessibleName<PartiesListView>(tab == 0 ? "Customer" : "Supplier", page) : nullptr;
    }
    // Works from the model, so the rows of the tab that is not shown can be read without switching
    // to it. The page must be on top.
    std::vector<Row> rows(int tab) const
    {
        std::vector<Row> shown;
        const QAbstractItemModel* model = list(tab)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            shown.push_back({index.data().toString(), index.data(PartyListModel::BalanceTextRole).toString(),
                             index.data(PartyListModel::BalanceColourRole).value<QColor>()});
        }
        return shown;
    }
    void showTab(int tab) const { window.top<PartyListPage>()->findChild<QTabWidget*>()->setCurrentIndex(tab); }
    QLineEdit* search() const { return findByAccessibleName<QLineEdit>("Search", window.navigator.top()); }
    // findChild() returns the first QCompleter it meets, so this relies on the top screen having
    // one for its search box.
    QAbstractItemView* suggestions() const { return window.navigator.top()->findChild<QCompleter*>()->popup(); }
    // filter() keeps targets that contain the text, so searches are found whatever query string
    // follows the path.
    QStringList searchTargets() const { return server.receivedTargets().filter("/party/search"); }
    // A right click on the row, as the window system delivers it.
    void rightClick(QAbstractItemView* view, int row) const
    {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QContextMenuEvent click(QContextMenuEvent::Mouse, rect.center());
        QApplication::sendEvent(view->viewport(), &click);
    }
    // The menu is a window of its own, looked up by object name and polled for. If it never comes,
    // the assertion leaves this helper and the test goes on to its next check.
    void chooseInMenu(const QString& entry) const
    {
        QMenu* menu = nullptr;
        ASSERT_TRUE(TestWindow::waitUntil([&] { return (menu = findWindow<QMenu>("rowActionsMenu")) != nullptr; }));
        QTest::mouseClick(findByAccessibleName<QPushButton>(entry, menu), Qt::LeftButton);
    }
};

} // namespace

TEST_F(PartyListTest, BalancesShowAdvanceGreenWithoutSignAndDueRed)
{
    open();
    EXPECT_EQ(window.top<PartyListPage>()->findChild<TopBar*>()->title(), "Party");
    const QTabWidget* tabs = window.top<PartyListPage>()->findChild<QTabWidget*>();
    EXPECT_EQ(tabs->tabText(0), "Customer");
    EXPECT_EQ(tabs->tabText(1), "Supplier");
    // -250 loses its sign and turns green; 0 counts as due and is red like 700.
    EXPECT_EQ(rows(0),
              (std::vector<Row>{{"Ram", "250", theme::successGreen},
                                {"Sita", "0", theme::errorRed},
                                {"Gita", "700", theme::errorRed}}));
    EXPECT_EQ(rows(1), (std::vector<Row>{{"Mill", "40", theme::errorRed}}));
    // The accessible text joins the name and the unsigned balance.
    EXPECT_EQ(list(0)->model()->index(0, 0).data(Qt::AccessibleTextRole), "Ram 250");
}

TEST_F(PartyListTest, OneBrokenPartyFailsTheLoadWithItsNotice)
{
    // Only the supplier's answer lacks fields, yet the customer list must stay hidden too: the two
    // loads succeed or fail together, with a single notice.
    server.answer("/api/v1/party/purchase/credit", {200, R"({"data":[{"name":"Mill"}]})"});
    window.navigator.push("/party_list");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Error fetching parties"});
    EXPECT_FALSE(list(0)->isVisible()) << "the progress indicator stays";
}

TEST_F(PartyListTest, SuggestionsAskOnlyForTextThatIsNoNumberAndFollowTheTab)
{
    server.answer(
        "/api/v1/party/search",
        {200, R"({"allParty":[{"_id":"c1","name":"Ram","phoneNumber":"98","createdAt":"2024-01-01T00:00:00Z"}]})"});
    open();
    // Typed key by key, so each shorter text from "1" to "12345" passes through the search box and
    // must send nothing either.
    QTest::keyClicks(search(), "12345");
    search()->clear();
    QTest::keyClicks(search(), " ");
    // An empty record proves something only once pending requests have had time to arrive.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_TRUE(searchTargets().isEmpty()) << "a number or blank text sends nothing";

    search()->clear();
    QTest::keyClicks(search(), "Ram");
    // The wait names the full text, so it is met only by the query for "Ram", whatever was sent
    // for "R" or "Ra" on the way. The type parameter follows the tab: customer here, supplier
    // after showTab(1).
    ASSERT_TRUE(server.waitForRequest("/api/v1/party/search?searchQuery=Ram&limit=10&type=customer"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return suggestions()->isVisible(); }));
    ASSERT_EQ(suggestions()->model()->rowCount(), 1);
    EXPECT_EQ(suggestions()->model()->index(0, 0).data().toString(), "Ram");

    showTab(1);
    search()->clear();
    QTest::keyClicks(search(), "M");
    ASSERT_TRUE(server.waitForRequest("/api/v1/party/search?searchQuery=M&limit=10&type=supplier"));
}

TEST_F(PartyListTest, ChoosingASuggestionOpensItsCreditHistory)
{
    server.answer(
        "/api/v1/party/search",
        {200, R"({"allParty":[{"_id":"s1","name":"Mill","phoneNumber":"98","createdAt":"2024-01-01T00:00:00Z"}]})"});
    server.answer("/api/v1/purchase/credit-history/s1", {200, R"({"data":[]})"});
    server.answer("/api/v1/party/purchase/credit/s1",
                  {200, R"({"data":{"name":"Mill","createdAt":"2024-01-01T00:00:00Z"}})"});
    open();
    showTab(1);
    QTest::keyClicks(search(), "Mi");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return suggestions()->isVisible(); }));
    QAbstractItemView* popup = suggestions();
    // Return acts on the current row, so the first suggestion is made current before the key is
    // sent to the popup.
    popup->setCurrentIndex(popup->model()->index(0, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<PartyCreditPage>() != nullptr; }));
    EXPECT_TRUE(server.waitForRequest("/api/v1/purchase/credit-history/s1")) << "a supplier's purchase history";
    EXPECT_EQ(window.top<PartyCreditPage>()->findChild<TopBar*>()->title(), "Mill");
}

TEST_F(PartyListTest, TapOpensTheCreditHistoryAndReloadsOnReturn)
{
    server.answer("/api/v1/sales/credit-history/c2", {200, R"({"data":[]})"});
    server.answer("/api/v1/party/sale/credit/c2",
                  {200, R"({"data":{"name":"Sita","createdAt":"2024-01-01T00:00:00Z"}})"});
    open();
    // count() compares whole strings, so loading the party's own balance from the same path
    // followed by /c2 does not add to it. The number before leaving is kept so that exactly one
    // more load is expected on return.
    const int loadsBefore = server.receivedTargets().count("/api/v1/party/sale/credit");
    // Row 1 is Sita, c2, whose two answers are scripted above.
    list(0)->setCurrentIndex(list(0)->model()->index(1, 0));
    QTest::keyClick(list(0), Qt::Key_Return);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<PartyCreditPage>() != nullptr; }));
    window.navigator.pop();
    ASSERT_TRUE(TestWindow::waitUntil(
        [&] { return server.receivedTargets().count("/api/v1/party/sale/credit") == loadsBefore + 1; }));
}

TEST_F(PartyListTest, RightClickAndTheMenuKeyOfferEditAndDelete)
{
    server.answer("/api/v1/del/party/c3", {200, R"({"success":true})"});
    open();
    // Row 2 is Gita, c3, the id in the delete path.
    rightClick(list(0), 2);
    chooseInMenu("Delete");
    ASSERT_TRUE(server.waitForRequest("/api/v1/del/party/c3"));
    // The second load is the one after the deletion; the first came from open(). The list has to
    // be visible again before it can take the focus and the next event.
    ASSERT_TRUE(TestWindow::waitUntil(
        [&] { return server.receivedTargets().count("/api/v1/party/sale/credit") == 2 && list(0)->isVisible(); }));

    list(0)->setFocus();
    list(0)->setCurrentIndex(list(0)->model()->index(0, 0));
    // A menu asked for by key belongs to the current row and not to a pointer position, so row 0
    // is focused and made current first. Ram's editor is the proof that this row was used.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0));
    QApplication::sendEvent(list(0)->viewport(), &byKey);
    chooseInMenu("Edit");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() != nullptr; }));
    EXPECT_EQ(window.top<CreatePartyPage>()->findChild<TopBar*>()->title(), "Create customer part");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Name", window.navigator.top())->text(), "Ram");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Phone Number", window.navigator.top())->text(), "9876543210");
}

TEST_F(PartyListTest, AddOnTheSupplierTabCreatesASupplierAndReloads)
{
    server.answer("/api/v1/party/new", {201, R"({"success":true})"});
    open();
    showTab(1);
    QTest::mouseClick(findByAccessibleName<QPushButton>("Add party", window.navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() != nullptr; }));
    auto* editor = window.top<CreatePartyPage>();
    EXPECT_EQ(editor->findChild<TopBar*>()->title(), "Create supplier part");
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Name", editor), "Mill");
    // Fourteen digits are typed and the box keeps the first ten.
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Phone Number", editor), "98765432101234");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Phone Number", editor)->text(), "9876543210");
    QTest::mouseClick(findByAccessibleName<QPushButton>("Save", editor), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<PartyListPage>() != nullptr; }));
    const json body = json::parse(server.bodiesSentTo("/api/v1/party/new").at(0).toStdString());
    // Parsed objects are compared whole, so the order of keys does not matter but an extra key
    // would fail. The empty id and address are sent, while the untouched GSTIN box adds no key.
    EXPECT_EQ(body,
              json::parse(R"({"name":"Mill","id":"","type":"supplier","phoneNumber":"9876543210","address":""})"));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Party created"});
    // One load of the suppliers on opening and one after the editor has closed.
    ASSERT_TRUE(
        TestWindow::waitUntil([&] { return server.receivedTargets().count("/api/v1/party/purchase/credit") == 2; }));
}

namespace {

// Scripts no answers and opens no list, so the first request the server records is the editor's
// own, and tests can take it with received().at(0).
class PartyEditorTest : public ScriptedScreenTest {
protected:
    void SetUp() override { window.navigator.pushAsOnly("/list-stand-in"); }
    void open(CreatePartyArguments arguments) { closing = window.navigator.push("/create_party", arguments); }
    QLineEdit* box(const QString& label) const
    {
        return findByAccessibleName<QLineEdit>(label, window.navigator.top());
    }
    void save() const
    {
        QTest::mouseClick(findByAccessibleName<QPushButton>("Save", window.navigator.top()), Qt::LeftButton);
    }
    // Finds the field by comparing the pointer of its line edit with the box of that label. The
    // fallback text differs from an empty error, so a missing field cannot pass as one without an
    // error.
    QString errorUnder(const QString& label) const
    {
        for (auto* field : window.navigator.top()->findChildren<FormField*>())
            if (field->findChild<QLineEdit*>() == box(label))
                return field->errorText();
        return "no field";
    }
    // Holds the task that push() returns for as long as the fixture lives.
    QCoro::Task<std::any> closing;
};

} // namespace

TEST_F(PartyEditorTest, FieldRulesAreCheckedBeforeAnythingIsSent)
{
    open({.type = "customer"});
    // Each text is one short of its minimum: "Ra" has 2 characters of 3, the phone number 9 digits
    // of 10. The address is left empty and must raise no error.
    QTest::keyClicks(box("Name"), "Ra");
    QTest::keyClicks(box("Phone Number"), "987654321");
    save();
    EXPECT_EQ(errorUnder("Name"), "Minimum 3 character");
    EXPECT_EQ(errorUnder("Phone Number"), "Minimum 10-digit");
    EXPECT_EQ(errorUnder("Address"), "");
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(PartyEditorTest, AnEditIsPutUnderItsIdAndStillSaysPartyCreated)
{
    // The slash in the id is percent-encoded in the path, where it would otherwise start a new
    // segment; the body carries the id unchanged as p/1.
    server.answer("/api/v1/update/party/p%2F1", {200, R"({"success":true})"});
    open({.id = "p/1", .name = "Ram", .phoneNumber = "9876543210", .address = "Main Road", .type = "supplier"});
    box("Name")->clear();
    QTest::keyClicks(box("Name"), "Raj");
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() == nullptr; }));
    EXPECT_EQ(server.received().at(0).method, "PUT");
    EXPECT_EQ(
        json::parse(server.received().at(0).body.toStdString()),
        json::parse(R"({"name":"Raj","id":"p/1","type":"supplier","phoneNumber":"9876543210","address":"Main Road"})"));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Party created"});
}

TEST_F(PartyEditorTest, ARefusedCreateKeepsTheEditorOpenAndUsable)
{
    server.answer("/api/v1/party/new", {400, R"({"message":"phoneNumber is taken"})"});
    open({.type = "customer"});
    QTest::keyClicks(box("Name"), "Ram");
    QTest::keyClicks(box("Phone Number"), "9876543210");
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"phoneNumber is taken"});
    EXPECT_TRUE(window.top<CreatePartyPage>() != nullptr);
    // The notice may come before the form is released, so the box is waited for and not checked at
    // once.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Name")->isEnabled(); }));
}

TEST_F(PartyEditorTest, AWrongGstinIsNotedUnderItsBoxAndThePartyIsStillSavedWithItAsTyped)
{
    server.answer("/api/v1/party/new", {201, R"({"success":true})"});
    open({.type = "customer"});
    QLineEdit* gstin = box("GSTIN");
    ASSERT_TRUE(gstin);
    EXPECT_EQ(gstin->placeholderText(), "Optional");
    // The note belongs to the text field around the line edit and is separate from the error of
    // the form field, which errorUnder() reads.
    auto* field = qobject_cast<CustomTextField*>(gstin->parentWidget());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->noteText(), "");
    QTest::keyClicks(box("Name"), "Ram");
    QTest::keyClicks(box("Phone Number"), "9876543210");
    // Fourteen characters give the length note. The W makes fifteen, which moves the check on to
    // the last character, and that one does not fit the rest.
    QTest::keyClicks(gstin, "27AAPFU0939F1Z");
    EXPECT_EQ(field->noteText(), "Check the GSTIN: a GSTIN has 15 characters, this one 14");
    QTest::keyClicks(gstin, "W");
    EXPECT_EQ(field->noteText(),
              "Check the GSTIN: its last character does not match the others; a character may be mistyped");
    save();
    EXPECT_EQ(errorUnder("GSTIN"), "") << "a note, not a refusal";
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() == nullptr; }));
    // The GSTIN is sent with its W although the note still stands: the note informs and does not
    // block saving.
    EXPECT_EQ(json::parse(server.received().at(0).body.toStdString()),
              json::parse(R"({"name":"Ram","id":"","type":"customer","phoneNumber":"9876543210","address":"",)"
                          R"("gstin":"27AAPFU0939F1ZW"})"));
}

TEST_F(PartyEditorTest, AnEditShowsTheStoredGstinWithItsNoteAndAnEmptiedBoxClearsIt)
{
    server.answer("/api/v1/update/party/p1", {200, R"({"success":true})"});
    open({.id = "p1", .name = "Ram", .phoneNumber = "9876543210", .type = "customer", .gstin = "27aapfu0939f1zv"});
    // The stored value is shown in its small letters, not corrected, and its note is there before
    // any key is pressed.
    EXPECT_EQ(box("GSTIN")->text(), "27aapfu0939f1zv");
    EXPECT_EQ(qobject_cast<CustomTextField*>(box("GSTIN")->parentWidget())->noteText(),
              "Check the GSTIN: write its letters as capitals");
    box("GSTIN")->selectAll();
    QTest::keyClick(box("GSTIN"), Qt::Key_Backspace);
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePartyPage>() == nullptr; }));
    // A missing key would read as null here and fail, so the emptied box must send the key with an
    // empty text. An edit in which the GSTIN was empty from the start leaves the key out.
    EXPECT_EQ(json::parse(server.received().at(0).body.toStdString())["gstin"], "");
}
