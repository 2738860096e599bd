/*
 * Drives the expense list and editor against a real server and compares what the screens show with
 * what the server holds. The fixture signs in and starts on the home page; tests then prepare data
 * through the services, act through mouse and keyboard, and wait for the list or editor to reach
 * the expected state. Screens update after requests finish, so an action is followed by a wait
 * before the next one. The cases cover plain editing and deleting, the PIN dialog in front of
 * both, a wrong PIN, and a save whose reply is lost on the way.
 */
#include "controls/expense_card_horizontal.h"
#include "common/service_settings.h"
#include "controls/round_plus_button.h"
#include "pages/create_expense_page.h"
#include "pages/expense_page.h"
#include "services/api_v1/api_v1_service.h"
#include "services/expense_service.h"
#include "support/core/await_task.h"
#include "support/core/reply_dropping_proxy.h"
#include "support/core/shop_server.h"
#include "support/ui/find_widget.h"
#include "support/ui/pin_dialog_driver.h"
#include "support/ui/test_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <gtest/gtest.h>

using api::json;

namespace {

// A signed-in shop on a real server, the home screen, and helpers that use the expense screens as a user does.
class ExpenseEndToEnd : public ::testing::Test {
protected:
    // Cookies are set up before the sign-in request is made. The home page is the sole route at
    // the start, which is also the state the wrong PIN test expects to end in.
    void SetUp() override
    {
        ApiV1Service().initCookiesManager();
        server.signIn();
        window.navigator.pushAsOnly("/home");
    }

    // Bypasses the screens, so a list that is already open shows the new expense after its next
    // reload.
    void addOnServer(const QString& header, const QString& amount)
    {
        awaitTask(ExpenseService().createExpense({.header = header, .amount = amount, .modeOfPayment = "Cash"}));
    }
    // Tests that pass the lock must enter these same digits in the dialog.
    void switchPinLockOn() { awaitTask(ApiV1Service().postRequest("/getpin", json{{"pin", 123456}})); }
    // Keeps the server's order, which the tests expect to be newest first, so the result can be
    // compared directly with the list on screen.
    QStringList headersOnServer()
    {
        QStringList headers;
        const api::Reply reply = awaitTask(ExpenseService().getAllExpense());
        for (const auto& expense : reply.body.at("allExpense"))
            headers << QString::fromStdString(expense["header"].get<std::string>());
        return headers;
    }

    void openList() { window.navigator.push("/expense"); }
    // Gives an empty list when another page is on top. Visibility is judged relative to the page,
    // which leaves out cards hidden within it.
    QList<ExpenseCardHorizontal*> cards() const
    {
        QList<ExpenseCardHorizontal*> shown;
        if (auto* page = window.top<ExpensePage>())
            for (auto* card : page->findChildren<ExpenseCardHorizontal*>())
                if (card->isVisibleTo(page))
                    shown << card;
        return shown;
    }
    // The first line of each card, once the list is drawn; waits until it equals `headers`.
    bool listShows(const QStringList& headers) const
    {
        return TestWindow::waitUntil([&] {
            auto* page = window.top<ExpensePage>();
            // Without the scroll area check an expected empty list would match at once, before the
            // expenses have been loaded and drawn.
            if (!page || !page->findChild<QScrollArea*>()->isVisible())
                return false;
            QStringList shown;
            for (auto* card : cards())
                shown << card->findChild<QLabel*>()->text();
            return shown == headers;
        });
    }
    // Does not wait, so call listShows() first. The entry is searched for inside the matching
    // card, because other cards have a menu of their own; with equal headers the first card is
    // used.
    void choose(const QString& header, const QString& entry) const
    {
        for (auto* card : cards())
            if (card->findChild<QLabel*>()->text() == header) {
                QTest::mouseClick(findByAccessibleName<QToolButton>("Menu", card), Qt::LeftButton);
                QTest::mouseClick(findByAccessibleName<QPushButton>(entry, card), Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no card " << header.toStdString();
    }

    bool editorOpen() const
    {
        return TestWindow::waitUntil([&] { return window.top<CreateExpensePage>() != nullptr; });
    }
    QLineEdit* box(const QString& label) const
    {
        return findByAccessibleName<QLineEdit>(label, window.navigator.top());
    }
    // The box is emptied first because an editor opened on a stored expense already holds text,
    // and the keys would be added to it.
    void retype(const QString& label, const QString& text) const
    {
        box(label)->clear();
        QTest::keyClicks(box(label), text);
    }
    // Just clicks, as the outcome differs between tests: they wait for the list after a stored
    // save and for a notice after a lost reply.
    void save() const
    {
        QTest::mouseClick(findByAccessibleName<QPushButton>("Save", window.navigator.top()), Qt::LeftButton);
    }

    ShopServer server;
    TestWindow window;
};

} // namespace

TEST_F(ExpenseEndToEnd, CreateEditAndDeleteWithThePinLockOff)
{
    openList();
    ASSERT_TRUE(listShows({}));
    auto* plus = findByAccessibleName<RoundPlusButton>("+", window.navigator.top());
    // childAt returns the topmost child at that point, so a widget lying over the button would be
    // returned in its place.
    EXPECT_EQ(window.navigator.top()->childAt(plus->geometry().center()), plus) << "nothing covers the button";

    QTest::mouseClick(plus, Qt::LeftButton);
    ASSERT_TRUE(editorOpen());
    addOnServer("Tea", "40"); // saved elsewhere while the editor is open
    window.navigator.pop();
    ASSERT_TRUE(listShows({"Tea"})) << "coming back reloads the list even without a save";

    QTest::mouseClick(findByAccessibleName<QPushButton>("+", window.navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(editorOpen());
    QTest::keyClicks(box("Header"), "Rent");
    QTest::keyClicks(box("Amount"), "2500");
    QTest::keyClicks(box("Description"), "March");
    // One step down from the initial state selects Cash, as the card's payment line confirms
    // below.
    QTest::keyClick(findByAccessibleName<QComboBox>("Mode of Payment", window.navigator.top()), Qt::Key_Down);
    save();
    ASSERT_TRUE(listShows({"Rent", "Tea"}));
    // The newest expense comes first, so the first card is Rent, not Tea.
    const QStringList lines = [&] {
        QStringList texts;
        for (auto* label : cards().first()->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }();
    EXPECT_TRUE(lines.contains("Net Amount :<b> ₹2500</b>")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("Payment Method : Cash"));
    EXPECT_TRUE(lines.contains("March"));

    choose("Rent", "Edit");
    ASSERT_TRUE(editorOpen());
    // The stored text must have arrived before the header is retyped, or loading could overwrite
    // the new one.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Header")->text() == "Rent"; }));
    retype("Header", "Shop rent");
    save();
    ASSERT_TRUE(listShows({"Shop rent", "Tea"}));

    choose("Tea", "Delete");
    ASSERT_TRUE(listShows({"Shop rent"}));
    EXPECT_EQ(headersOnServer(), QStringList({"Shop rent"}));
    EXPECT_TRUE(window.noticeTexts().empty());
}

TEST_F(ExpenseEndToEnd, WithThePinLockOnEditAndDeleteAskForThePin)
{
    addOnServer("Rent", "2500");
    addOnServer("Tea", "40");
    switchPinLockOn();
    openList();
    // Added as Rent, then Tea, and listed the other way round.
    ASSERT_TRUE(listShows({"Tea", "Rent"}));

    choose("Rent", "Edit");
    ASSERT_TRUE(enterPinInDialog("123456"));
    ASSERT_TRUE(editorOpen());
    ASSERT_TRUE(TestWindow::waitUntil([&] { return box("Amount")->text() == "2500"; }));
    window.navigator.pop();
    ASSERT_TRUE(listShows({"Tea", "Rent"}));

    choose("Tea", "Delete");
    ASSERT_TRUE(closePinDialog());
    // The dialog must be gone before the server is asked and before Delete is chosen a second
    // time, so that the next PIN goes into a new dialog.
    ASSERT_TRUE(TestWindow::waitUntil([] { return findWindow<QDialog>("pinDialog") == nullptr; }));
    EXPECT_EQ(headersOnServer(), QStringList({"Tea", "Rent"})) << "closing the dialog drops the action";

    choose("Tea", "Delete");
    ASSERT_TRUE(enterPinInDialog("123456"));
    ASSERT_TRUE(listShows({"Rent"}));
    EXPECT_TRUE(window.noticeTexts().empty());
}

TEST_F(ExpenseEndToEnd, AWrongPinLandsOnTheHomeScreenWithIncorrectPin)
{
    addOnServer("Rent", "2500");
    switchPinLockOn();
    openList();
    ASSERT_TRUE(listShows({"Rent"}));

    choose("Rent", "Delete");
    ASSERT_TRUE(enterPinInDialog("654321"));
    // The routes must equal the home page alone: the expense list is removed from the stack, not
    // covered.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList({"/home"}); }));
    EXPECT_EQ(window.notices(), (std::vector<std::pair<NoticeKind, QString>>{{NoticeKind::error, "Incorrect pin"}}));
    EXPECT_EQ(headersOnServer(), QStringList({"Rent"}));
}

TEST_F(ExpenseEndToEnd, ASaveWhoseReplyIsLostIsStoredOnceAndSavingAgainGetsTheStoredReply)
{
    openList();
    ASSERT_TRUE(listShows({}));
    QTest::mouseClick(findByAccessibleName<QPushButton>("+", window.navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(editorOpen());
    QTest::keyClicks(box("Header"), "Rent");
    QTest::keyClicks(box("Amount"), "2500");
    QTest::keyClick(findByAccessibleName<QComboBox>("Mode of Payment", window.navigator.top()), Qt::Key_Down);

    // The proxy passes requests on to the real server but drops the replies. It is put in place
    // after the list and editor have opened, so their requests are not affected.
    ReplyDroppingProxy proxy(QUrl(server.rootUrl()).port());
    settings::setApiRootUrl(proxy.rootUrl());
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.noticeTexts(),
              std::vector<QString>{
                  "The connection closed before the server answered. Trying again is safe: nothing is stored twice."});
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(box("Amount")->text(), "2500");
    // The network layer may send the request again on a new connection: every copy carries the one key.
    ASSERT_FALSE(proxy.forwarded().isEmpty());
    const QByteArray key = proxy.forwarded().first().headers.value("idempotency-key");
    // Needed for the loop below to mean something: if the header were missing, the copies would
    // compare equal as empty values.
    EXPECT_FALSE(key.isEmpty());
    for (const auto& copy : proxy.forwarded())
        EXPECT_EQ(copy.headers.value("idempotency-key"), key);

    // The direct address must be back before headersOnServer(), whose own request would otherwise
    // go through the proxy too.
    settings::setApiRootUrl(server.rootUrl());
    // The expense is already stored at this point, although the editor reported a failure.
    EXPECT_EQ(headersOnServer(), QStringList({"Rent"}));
    save(); // the user tries again over a working connection: the stored reply closes the editor
    ASSERT_TRUE(listShows({"Rent"}));
    EXPECT_EQ(headersOnServer(), QStringList({"Rent"}));
    // The one notice is from the lost reply; the second save added none.
    EXPECT_EQ(window.noticeTexts().size(), 1u);
}
