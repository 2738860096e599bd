/*
 * Drives the credit history page of one party in a test window against a scripted server, and
 * checks both what the page draws and which requests it sends. The fixture scripts the answers for
 * party p1 before the page opens, because the page loads from them; a test that needs other data
 * scripts the same path again at the point where it should take effect. Expected cards are read
 * from the list's model, while buttons and fields are found by accessible name and worked with
 * simulated clicks and keys. Requests are judged from the server's record, after a wait that lets
 * them arrive.
 */
#include "app/theme.h"
#include "controls/amount_sheet.h"
#include "controls/credit_entry_list.h"
#include "pages/party_credit_page.h"
#include "support/ui/find_widget.h"
#include "support/ui/scripted_screen_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using api::json;

namespace {

// Three entries as the web service sends them: A and B at the same time, C earlier.
const QByteArray history = R"({"data":[
    {"_id":"A","orderItems":[],"modeOfPayment":"Credit","total":900,"createdAt":"2024-01-02T10:00:00.000Z"},
    {"_id":"B","orderItems":[],"modeOfPayment":"Settle","total":400,"createdAt":"2024-01-02T10:00:00.000Z"},
    {"_id":"C","orderItems":[],"total":50,"createdAt":"2023-12-31T23:30:00.000Z"}]})";

// A negative balance is an advance, zero or more is due: -300 is expected on screen as "Balance
// Advance" with 300, and 0 as "Balance Due" with 0. The parameter holds whole amounts only, so the
// test with 10.25 writes its JSON by hand.
QByteArray partyWithBalance(qint64 balance)
{
    // In a json initializer list, pairs that start with a string become the members of an object,
    // so the nested braces give an object under "data" and not an array.
    return QByteArray::fromStdString(
        json{{"data", {{"_id", "p1"}, {"name", "Ram"}, {"balance", balance}, {"createdAt", "2024-01-01T00:00:00Z"}}}}
            .dump());
}

// What a card shows, from the top of the list down.
struct Card {
    QString dateLine;
    QString total;
    // True only when the alignment role equals Qt::AlignLeft exactly; a value combined with a
    // second flag, such as AlignVCenter, would read as false.
    bool left;
    QColor colour;
    friend bool operator==(const Card&, const Card&) = default;
};

// The page and its list are looked up anew at each use and not stored, so the helpers follow
// whatever screen is on top.
class PartyCreditTest : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        // The same path serves the request that loads the history and the POST that adds an entry,
        // which is why postedBody() and postsTo() filter by method.
        server.answer("/api/v1/sales/credit-history/p1", {200, history});
        server.answer("/api/v1/party/sale/credit/p1", {200, partyWithBalance(-300)});
        server.answer("/api/v1/pinstatus", {200, "false"});
        window.navigator.pushAsOnly("/list-stand-in");
    }

    // tabIndex picks the side: 0 loads the sales history scripted in SetUp, 1 the purchase
    // history, whose paths the test must script before it calls this. A failed ASSERT_TRUE leaves
    // only this function, so the test body would still run on.
    void open(int tabIndex = 0)
    {
        window.navigator.push(
            "/party_credit",
            ScreenArguments{.partyId = "p1", .partyName = "Ram", .phoneNumber = "9876543210", .tabIndex = tabIndex});
        ASSERT_TRUE(TestWindow::waitUntil([&] { return entries() && entries()->isVisible(); }));
    }
    // Null while another kind of screen is on top or the page has no list, so a wait has to test
    // the pointer before it asks for visibility.
    CreditEntryList* entries() const
    {
        auto* page = window.top<PartyCreditPage>();
        return page ? page->findChild<CreditEntryList*>() : nullptr;
    }
    // Reads the rows through the model's roles, so cards scrolled out of view count too. The list
    // is used without a null check: call this only after open() has seen it.
    std::vector<Card> cards() const
    {
        std::vector<Card> shown;
        const QAbstractItemModel* model = entries()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            shown.push_back({index.data(CreditEntryModel::DateLineRole).toString(), index.data().toString(),
                             index.data(Qt::TextAlignmentRole).toInt() == Qt::AlignLeft,
                             index.data(CreditEntryModel::CardColourRole).value<QColor>()});
        }
        return shown;
    }
    // isVisible() is also false for a label inside a hidden parent, so texts of parts that are not
    // on show are left out.
    QStringList labels() const
    {
        QStringList texts;
        for (auto* label : window.top<PartyCreditPage>()->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        return texts;
    }
    // Polls, as the sheet may appear some time after the press. The lambda stores what it finds in
    // open, so a timeout returns null, which the tests assert on before use. A sheet that is still
    // closing has the same object name: wait for it to go before asking for the next one.
    AmountSheet* sheet() const
    {
        AmountSheet* open = nullptr;
        TestWindow::waitUntil([&] { return (open = findWindow<AmountSheet>("amountSheet")) != nullptr; });
        return open;
    }
    // Searches the navigator's top screen; the button inside the sheet is reached through
    // confirm(), which starts from the sheet instead.
    void press(const QString& button) const
    {
        QTest::mouseClick(findByAccessibleName<QPushButton>(button, window.navigator.top()), Qt::LeftButton);
    }
    void confirm(AmountSheet* open) const
    {
        QTest::mouseClick(findByAccessibleName<QPushButton>("Confirm", open), Qt::LeftButton);
    }
    // Gives the body of the first POST to the target. With none it returns a null json, and
    // looking up a key in that const value throws, so count the post or wait for it first.
    json postedBody(const QByteArray& target) const
    {
        for (const auto& request : server.received())
            if (request.method == "POST" && request.target == target)
                return json::parse(request.body.toStdString());
        return nullptr;
    }
    int postsTo(const QByteArray& target) const
    {
        int count = 0;
        for (const auto& request : server.received())
            count += request.method == "POST" && request.target == target;
        return count;
    }
};

} // namespace

// A and B share a timestamp and keep the order the service sent. C has no modeOfPayment and is
// expected to look like a credit: red and not at the left. C's stamp is 23:30 UTC on 31 December,
// so converting it to a zone even half an hour ahead would turn its line into 1 January, 2024.
TEST_F(PartyCreditTest, EntriesSortedEarliestAtTheBottomWithDateLinesColoursAndBalance)
{
    open();
    EXPECT_EQ(cards(),
              (std::vector<Card>{
                  {"2 January, 2024", "900", false, theme::errorRed}, // A, moved behind B by the swap
                  {"2 January, 2024", "400", true, theme::successGreen}, // B
                  {"31 December, 2023", "50", false, theme::errorRed}, // C, the earliest, at the bottom
              }));
    EXPECT_TRUE(labels().contains("Balance Advance"));
    EXPECT_TRUE(labels().contains("300"));
    EXPECT_TRUE(labels().contains("9876543210"));
    // The balance is taken as the last label in child order, which depends on how the page is
    // built. The assertion on its text makes sure it is the right label before its colour is
    // judged.
    auto* balance = window.top<PartyCreditPage>()->findChildren<QLabel*>().last();
    ASSERT_EQ(balance->text(), "300");
    EXPECT_TRUE(balance->styleSheet().contains(theme::successGreen.name()));
}

TEST_F(PartyCreditTest, ZeroBalanceIsDueInRedAndTheBarShowsDueZeroWhileLoading)
{
    server.answer("/api/v1/party/sale/credit/p1", {200, partyWithBalance(0)});
    // The delay holds the list back for 300 ms, so the labels read straight after the push show
    // the loading state. open() would wait for the list and miss that state, which is why the page
    // is pushed directly here.
    server.answer("/api/v1/sales/credit-history/p1", {.body = history, .delayMs = 300});
    window.navigator.push("/party_credit", ScreenArguments{.partyId = "p1", .partyName = "Ram"});
    EXPECT_TRUE(labels().contains("Balance Due"));
    EXPECT_TRUE(labels().contains("0"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return entries()->isVisible(); }));
    auto* balance = window.top<PartyCreditPage>()->findChildren<QLabel*>().last();
    EXPECT_EQ(balance->text(), "0");
    EXPECT_TRUE(balance->styleSheet().contains(theme::errorRed.name()));
}

TEST_F(PartyCreditTest, ReceivedPostsASettlementAndTheSheetHoldsConfirmWhilePosting)
{
    open();
    press("Received");
    AmountSheet* open = sheet();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->windowTitle(), "Add Amount");
    // Scripted only now, after the page has loaded, so that the delay falls on the POST. For 400
    // ms the first post is under way while the second click and the Return key arrive.
    server.answer("/api/v1/sales/credit-history/p1", {.body = history, .delayMs = 400});
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Amount", open), "500");
    confirm(open);
    confirm(open); // a second press while the first post runs
    QTest::keyClick(findByAccessibleName<QLineEdit>("Amount", open), Qt::Key_Return);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return findWindow<AmountSheet>("amountSheet") == nullptr; }));
    // A count of one proves something only when a second post has had time to arrive, so the
    // replies are awaited before counting.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(postsTo("/api/v1/sales/credit-history/p1"), 1);
    const json body = postedBody("/api/v1/sales/credit-history/p1");
    EXPECT_EQ(body["_id"], "p1");
    EXPECT_EQ(body["modeOfPayment"], "Settle");
    EXPECT_EQ(body["amount"], 500);
    EXPECT_EQ(body["total"], 500);
    EXPECT_TRUE(body["createdAt"].is_string());
}

// The purchase side has its own two paths, scripted before open(1) asks for them. The buttons map
// to the mode sent: "Received" gives Settle, "Given" gives Credit.
TEST_F(PartyCreditTest, GivenOfASupplierPostsCreditToThePurchaseHistory)
{
    server.answer("/api/v1/purchase/credit-history/p1", {200, history});
    server.answer("/api/v1/party/purchase/credit/p1", {200, partyWithBalance(40)});
    open(1);
    press("Given");
    AmountSheet* open = sheet();
    ASSERT_TRUE(open);
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Amount", open), "200");
    confirm(open);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return postsTo("/api/v1/purchase/credit-history/p1") == 1; }));
    const json body = postedBody("/api/v1/purchase/credit-history/p1");
    EXPECT_EQ(body["modeOfPayment"], "Credit");
    EXPECT_EQ(body["amount"], 200);
}

TEST_F(PartyCreditTest, BadAmountsSendNothingAndKeepTheSheetOpen)
{
    struct Case {
        QString text;
        QString problem;
    };
    // The last three texts are numbers outside the range: -200 and 0 lie below 0.01, and
    // 999999999999 lies above 1,00,00,000, which is ten million in Indian digit grouping.
    const std::vector<Case> cases = {
        {"abc", ""},
        {"12.505", ""},
        {"-200", "Enter an amount from ₹0.01 to ₹1,00,00,000"},
        {"0", "Enter an amount from ₹0.01 to ₹1,00,00,000"},
        {"999999999999", "Enter an amount from ₹0.01 to ₹1,00,00,000"},
    };
    open();
    press("Received");
    AmountSheet* open = sheet();
    ASSERT_TRUE(open);
    auto* field = findByAccessibleName<QLineEdit>("Amount", open);
    for (const Case& c : cases) {
        field->clear();
        QTest::keyClicks(field, c.text);
        confirm(open);
        // Collected right after the press, without waiting, so the sheet has to show its message
        // before confirm() returns. One sheet serves the whole loop, hence the field is cleared
        // before each text.
        const QStringList shown = [&] {
            QStringList texts;
            for (auto* label : open->findChildren<QLabel*>())
                if (label->isVisible())
                    texts << label->text();
            return texts;
        }();
        EXPECT_EQ(shown.contains(c.problem), !c.problem.isEmpty()) << c.text.toStdString();
        EXPECT_TRUE(open->isVisible()) << c.text.toStdString();
    }
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(postsTo("/api/v1/sales/credit-history/p1"), 0);
}

TEST_F(PartyCreditTest, AmountsWithPaiseShowAndGoOutExactly)
{
    server.answer("/api/v1/sales/credit-history/p1", {200, R"({"data":[{"_id":"D","orderItems":[],
        "modeOfPayment":"Credit","total":31.5,"createdAt":"2024-01-02T10:00:00.000Z"}]})"});
    server.answer("/api/v1/party/sale/credit/p1",
                  {200, R"({"data":{"_id":"p1","name":"Ram","balance":10.25,"createdAt":"2024-01-01T00:00:00Z"}})"});
    server.answer("/api/v1/upd/salesOrder/D", {200, R"({"success":true})"});
    open();
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cards().front().total, "31.5");
    EXPECT_TRUE(labels().contains("10.25"));

    press("Received");
    AmountSheet* received = sheet();
    ASSERT_TRUE(received);
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Amount", received), "0.75");
    confirm(received);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return postsTo("/api/v1/sales/credit-history/p1") == 1; }));
    const json body = postedBody("/api/v1/sales/credit-history/p1");
    // dump() compares the written form: a number sent as a string would carry quotes, and a
    // rounding error would show as extra digits.
    EXPECT_EQ(body["amount"].dump(), "0.75");
    EXPECT_EQ(body["total"].dump(), "0.75");
    // The first sheet must be gone, or sheet() below could find it again in place of the
    // correction sheet.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return findWindow<AmountSheet>("amountSheet") == nullptr; }));

    // visualRect() gives viewport coordinates, so the event goes to the viewport and not to the
    // list itself.
    const QRect card = entries()->visualRect(entries()->model()->index(0, 0));
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, card.center());
    QApplication::sendEvent(entries()->viewport(), &rightClick);
    QMenu* menu = nullptr;
    ASSERT_TRUE(TestWindow::waitUntil([&] { return (menu = findWindow<QMenu>("rowActionsMenu")) != nullptr; }));
    QTest::mouseClick(findByAccessibleName<QPushButton>("Edit", menu), Qt::LeftButton);
    AmountSheet* correction = sheet();
    ASSERT_TRUE(correction);
    auto* field = findByAccessibleName<QLineEdit>("Amount", correction);
    EXPECT_EQ(field->text(), "31.5");
    field->clear();
    QTest::keyClicks(field, "30.75");
    confirm(correction);
    ASSERT_TRUE(server.waitForRequest("/api/v1/upd/salesOrder/D"));
    EXPECT_EQ(server.bodiesSentTo("/api/v1/upd/salesOrder/D").first(), R"({"total":30.75})");
}

TEST_F(PartyCreditTest, EditSendsTheTypedOrUnchangedTotalAndDeleteRemoves)
{
    server.answer("/api/v1/upd/salesOrder/B", {200, R"({"success":true})"});
    server.answer("/api/v1/salesOrder/C", {200, R"({"success":true})"});
    open();
    // The menu has to open while the button is still down, so the release comes only after the
    // wait. EXPECT is used because ASSERT cannot stand in a function that returns a value; on
    // failure menu is null.
    const auto longPress = [&](int row) {
        // held down with the left button, the way a finger does it
        const QRect rect = entries()->visualRect(entries()->model()->index(row, 0));
        QTest::mousePress(entries()->viewport(), Qt::LeftButton, {}, rect.center());
        QMenu* menu = nullptr;
        EXPECT_TRUE(TestWindow::waitUntil([&] { return (menu = findWindow<QMenu>("rowActionsMenu")) != nullptr; }));
        QTest::mouseRelease(entries()->viewport(), Qt::LeftButton, {}, rect.center());
        return menu;
    };
    QTest::mouseClick(findByAccessibleName<QPushButton>("Edit", longPress(1)), Qt::LeftButton);
    AmountSheet* open = sheet();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->windowTitle(), "Enter Amount");
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Amount", open)->text(), "400");
    // Confirmed without typing: the prefilled 400 is sent all the same, and total is the only key
    // in the body.
    confirm(open);
    ASSERT_TRUE(server.waitForRequest("/api/v1/upd/salesOrder/B"));
    EXPECT_EQ(server.bodiesSentTo("/api/v1/upd/salesOrder/B").first(), R"({"total":400})");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return findWindow<AmountSheet>("amountSheet") == nullptr; }));

    QTest::mouseClick(findByAccessibleName<QPushButton>("Delete", longPress(2)), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequest("/api/v1/salesOrder/C"));
    const auto removal = std::find_if(server.received().begin(), server.received().end(),
                                      [](const auto& request) { return request.target == "/api/v1/salesOrder/C"; });
    EXPECT_EQ(removal->method, "DELETE");
}

// A history longer than the window: it opens at the latest entry, and every card stays inside the list
// when the window is made smaller.
TEST_F(PartyCreditTest, ALongHistoryOpensAtTheLatestEntryAndKeepsItsAmountsInViewInASmallWindow)
{
    json longHistory = json::array();
    // Sent earliest first, with totals of 100 times the day, so the total tells which entry a row
    // holds: day 12 gives 1200, expected in row 0. Odd days are credits, even days settlements.
    for (int day = 1; day <= 12; ++day)
        longHistory.push_back(
            {{"_id", "E" + std::to_string(day)},
             {"orderItems", json::array()},
             {"modeOfPayment", day % 2 ? "Credit" : "Settle"},
             {"total", 100 * day},
             {"createdAt", QDate(2024, 3, day).toString(Qt::ISODate).toStdString() + "T10:00:00.000Z"}});
    server.answer("/api/v1/sales/credit-history/p1",
                  {200, QByteArray::fromStdString(json{{"data", longHistory}}.dump())});
    open();
    CreditEntryList* list = entries();
    const QAbstractItemModel* model = list->model();
    ASSERT_EQ(model->rowCount(), 12);
    EXPECT_EQ(model->index(0, 0).data().toString(), "1200") << "the latest entry is the first row";
    // Guards the test itself: without something to scroll, the checks of the scroll position would
    // pass for any history.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0) << "the history is longer than the list";
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(model->index(0, 0))));

    // Every row in view lies across the list's width, no wider, so the cards at its right edge show.
    const auto rowsFitTheList = [&] {
        // Rows outside the viewport are skipped. For the others both edges must match exactly, so
        // a row that is too narrow fails as well as one that is too wide.
        const QRect shown = list->viewport()->rect();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QRect place = list->visualRect(model->index(row, 0));
            if (place.intersects(shown) && (place.left() != shown.left() || place.right() != shown.right()))
                return false;
        }
        return true;
    };
    // The window goes from wide to narrow, the step in which rows could keep their old width. The
    // layout may follow the resize later, so the fit is polled.
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        window.navigator.resize(size);
        EXPECT_TRUE(TestWindow::waitUntil(rowsFitTheList)) << size.width();
        EXPECT_EQ(list->horizontalScrollBar()->value(), 0) << size.width();
    }
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}
