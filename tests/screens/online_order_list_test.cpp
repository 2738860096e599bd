/*
 * Drives the online order list against a scripted web service and checks the cards it shows, the
 * requests it sends and where the keyboard goes. A test scripts its replies, pushes the screen
 * with `open()`, acts through the driver or with plain key presses, and then reads cards, notices
 * and received targets. Replies must be set before the read that needs them, and a new answer for
 * a target replaces the one before. Much of the work ends some time after the click or key, so the
 * tests wait for a visible result before they go on.
 */
#include "controls/top_bar.h"
#include "pages/splash_screen.h"
#include "support/ui/online_order_driver.h"
#include "support/ui/scripted_screen_test.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Oldest first, as the web service sends them; o3 has two lines.
const QByteArray threeOrders = R"([
    {"_id":"o1","createdAt":"2024-03-05T09:00:00.000Z","items":[{"productName":"Tea","quantity":1,"productPrice":40,"status":"pending"}]},
    {"_id":"o2","createdAt":"2024-03-07T09:00:00.000Z","items":[{"productName":"Rusk","quantity":1,"productPrice":30,"status":"delivered"}]},
    {"_id":"o3","createdAt":"2024-03-09T09:00:00.000Z","items":[{"productName":"Milk","quantity":2,"productPrice":50,"status":"pending"},
                                                                {"productName":"Bread","quantity":1,"productPrice":30,"status":"pending"}]}])";

// The server and the window come from the base class. They are therefore built before the driver,
// which is given the window, and destroyed after it.
class OnlineOrderScreen : public ScriptedScreenTest {
protected:
    // This reply is the default for the orders; a test that needs others replaces it before it
    // calls `open()`. The active window is needed for any check of the focus.
    void SetUp() override
    {
        server.answer("/api/v1/myorders", {200, threeOrders});
        window.navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    }
    // F5 where the keyboard is, as a user presses it.
    void pressF5()
    {
        // Without an active window there is no focus widget and F5 would have no place to go, so
        // the window is activated for each press.
        window.navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, Qt::Key_F5);
    }

    // Returns once the state box is visible, which does not yet mean that the orders are there;
    // tests wait for the cards separately. The check is not a fatal one, because a function that
    // returns a value can't hold a fatal gtest assertion.
    OnlineOrderList* open()
    {
        window.navigator.push("/onlineorder_list");
        EXPECT_TRUE(TestWindow::waitUntil([&] { return screen.stateBox() && screen.stateBox()->isVisible(); }));
        return screen.page();
    }
    // Types `keys` into the question a reject asks, once it has the keyboard, and waits until it has
    // closed and the window has the keyboard again.
    void answerWithKeys(std::initializer_list<Qt::Key> keys)
    {
        ChoiceDialog* question = OnlineOrderDriver::rejectQuestion();
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(TestWindow::waitUntil([&] { return question->isAncestorOf(QApplication::focusWidget()); }));
        // The focus widget is looked up anew for each key, because a key can move it: after Tab,
        // the Return that follows must go to the other button.
        for (Qt::Key key : keys)
            QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(TestWindow::waitUntil([] { return !findWindow<ChoiceDialog>("rejectOrderDialog"); }));
        window.navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    }
    OnlineOrderList* page() const { return screen.page(); }
    bool shows(const QStringList& ids) const { return screen.shows(ids); }
    void choose(const QString& label) const { screen.choose(label); }
    QPushButton* button(const QString& name, int position) const { return screen.button(name, position); }

    OnlineOrderDriver screen{window};
};

} // namespace

// Checks the layout with the three default orders: their order, the centred title, the texts of a
// card and the places of the cards in the grid.
TEST_F(OnlineOrderScreen, ShowsNewestFirstTwoToARowWithLinePricesAndTotals)
{
    open();
    ASSERT_TRUE(shows({"#o3", "#o2", "#o1"}));
    const TopBar* bar = page()->findChild<TopBar*>();
    EXPECT_EQ(bar->title(), "Order Lists");
    const QLabel* title = findByAccessibleName<QLabel>("Order Lists", bar);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);
    // The title's centre is compared with the centre of the whole bar, with one pixel allowed for
    // rounding. The next check makes sure the text has the full width it asks for.
    EXPECT_NEAR(title->geometry().center().x(), bar->width() / 2, 1) << "the middle of the bar, not of the room left";
    EXPECT_GE(title->width(), title->sizeHint().width());
    // A line shows quantity times price: 2 Milk at 50 give 100 and 1 Bread at 30 gives 30, so the
    // total is 130.
    EXPECT_EQ(OnlineOrderDriver::textsOf(page()->grid()->cards().at(0)),
              QStringList({"#o3", "2024-03-09", "Milk", "qty: 2", "Price: ₹100", "Bread", "qty: 1", "Price: ₹30",
                           "Total price: ₹130"}));
    const auto& cards = page()->grid()->cards();
    // Cards 0 and 1 share a row, 0 on the left, and card 2 is lower: two cards to a row.
    EXPECT_EQ(cards.at(0)->y(), cards.at(1)->y());
    EXPECT_LT(cards.at(0)->x(), cards.at(1)->x());
    EXPECT_GT(cards.at(2)->y(), cards.at(0)->y());
    // A card's height follows the window's height divided by 2.6 and rounded; a window 780 high
    // would give 300.
    EXPECT_EQ(cards.at(0)->height(), qRound(window.navigator.window()->height() / 2.6));
    EXPECT_EQ(button("Accept", 0), nullptr) << "no buttons under ALL";
}

// Goes through the labels on one set of orders. The orders have the states pending, delivered and
// pending, so each label's cards can be read off the data.
TEST_F(OnlineOrderScreen, StateLabelsFilterHideTheDateRowAndOfferButtonsOnlyWhenPending)
{
    open();
    ASSERT_TRUE(shows({"#o3", "#o2", "#o1"}));
    // The button is found once and asked again later: choosing a label hides and shows the same
    // widget.
    auto* start = findByAccessibleName<QPushButton>("Start date", page());
    EXPECT_EQ(findByAccessibleName<QComboBox>("Order state", page())->count(), 8);

    choose("PENDING");
    ASSERT_TRUE(shows({"#o3", "#o1"}));
    EXPECT_FALSE(start->isVisible());
    EXPECT_NE(button("Accept", 0), nullptr);
    EXPECT_NE(button("Reject", 1), nullptr);

    choose("DELIVERED");
    ASSERT_TRUE(shows({"#o2"}));
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(button("Accept", 0), nullptr);

    // None of the three orders is rejected, so this label shows the empty state and no cards.
    choose("REJECTED");
    EXPECT_TRUE(screen.noDataShown());

    choose("ALL");
    ASSERT_TRUE(shows({"#o3", "#o2", "#o1"}));
    EXPECT_TRUE(server.waitForRequest("/api/v1/myorders"));
    // One read came from opening the screen and one from ALL. PENDING, DELIVERED and REJECTED sent
    // none; they filter the orders already read.
    EXPECT_EQ(server.receivedTargets().count("/api/v1/myorders"), 2) << "choosing ALL reads the orders again";
}

// The buttons show a bound one day outside the picked day: 5 March shows as 03-04 and 7 March as
// 03-08. The orders of both picked days stay, o1 and o2, and o3 of 9 March goes.
TEST_F(OnlineOrderScreen, PickedDatesShowTheirShiftedBoundsAndKeepBothDays)
{
    open();
    ASSERT_TRUE(shows({"#o3", "#o2", "#o1"}));
    screen.pick("Start date", QDate(2024, 3, 5));
    EXPECT_NE(findByAccessibleName<QPushButton>("2024-03-04", page()), nullptr);
    ASSERT_TRUE(shows({"#o3", "#o2", "#o1"})) << "one bound alone changes nothing";
    screen.pick("End date", QDate(2024, 3, 7));
    EXPECT_NE(findByAccessibleName<QPushButton>("2024-03-08", page()), nullptr);
    ASSERT_TRUE(shows({"#o2", "#o1"}));
}

// Accepts one order with success and lets the server refuse the reject of another, then compares
// the cards, the notices and the requests.
TEST_F(OnlineOrderScreen, AcceptRemovesExactlyThatCardAndAFailedRejectKeepsItWithOneNotice)
{
    server.answer("/api/v1/myorders",
                  {200, R"([{"_id":"o1","items":[{"status":"pending"}]},{"_id":"o2","items":[{"status":"pending"}]},
                            {"_id":"o3","items":[{"status":"pending"}]}])"});
    server.answer("/api/v1/myorders/acceptall/o2", {200, "[]"});
    server.answer("/api/v1/myorders/rejectall/o3",
                  {409, R"({"message":"Only a pending order can be accepted or rejected"})"});
    open();
    choose("PENDING");
    ASSERT_TRUE(shows({"#o3", "#o2", "#o1"}));
    // The newest order comes first, so position 1 is o2 and, once it has gone, position 0 is still
    // o3. The scripted replies are for these two ids.
    QTest::mouseClick(button("Accept", 1), Qt::LeftButton);
    ASSERT_TRUE(shows({"#o3", "#o1"}));
    EXPECT_TRUE(window.notices().empty());

    ASSERT_TRUE(screen.reject(0));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    ASSERT_TRUE(shows({"#o3", "#o1"}));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>({"Only a pending order can be accepted or rejected"}));
    // The first target is the read made on opening. Only the two actions follow it, so the
    // accepted card went away without the orders being read again.
    EXPECT_EQ(server.receivedTargets().mid(1),
              QStringList({"/api/v1/myorders/acceptall/o2", "/api/v1/myorders/rejectall/o3"}));
}

// Takes the screen through a failed read, a good one, an unreadable one and another good one, and
// counts the notices to see which of them complained.
TEST_F(OnlineOrderScreen, AFailedReadKeepsTheGridAndRefreshOrF5ReadsAgainUnderTheChosenLabel)
{
    server.answer("/api/v1/myorders", {500, R"({"message":"Database unavailable"})"});
    open();
    ASSERT_TRUE(screen.noDataShown()) << "not an endless spinner";
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>({"Database unavailable"}));

    server.answer("/api/v1/myorders", {200, threeOrders});
    QTest::mouseClick(findByAccessibleName<QToolButton>("Refresh", page()), Qt::LeftButton);
    ASSERT_TRUE(shows({"#o3", "#o2", "#o1"}));
    choose("PENDING");
    ASSERT_TRUE(shows({"#o3", "#o1"}));

    server.answer("/api/v1/myorders", {200, R"([{"_id":"o9","items":[{"productPrice":120.5}]}])"});
    pressF5();
    // The cards are the same before and after the bad reply, so the second notice is the sign that
    // the reply has been handled. Without this wait the check of the cards could pass too early.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.notices().size() == 2; }));
    ASSERT_TRUE(shows({"#o3", "#o1"})) << "an unreadable reply leaves the grid as it was";
    EXPECT_EQ(findByAccessibleName<QComboBox>("Order state", page())->currentText(), "PENDING");

    server.answer(
        "/api/v1/myorders",
        {200, R"([{"_id":"o4","items":[{"status":"pending"}]},{"_id":"o5","items":[{"status":"confirmed"}]}])"});
    pressF5();
    // The reply holds a pending and a confirmed order. Only the pending one shows, so the fresh
    // orders went through the label chosen before the reads.
    ASSERT_TRUE(shows({"#o4"}));
    EXPECT_EQ(window.notices().size(), 2u);
}

// With a route below the list, an Escape that got past the open state list would take the screen
// away, and the last check would notice.
TEST_F(OnlineOrderScreen, EscapeInTheOpenStateListClosesTheListOnly)
{
    SplashScreen::setDelay(std::chrono::hours(1)); // a screen under the list, for Escape to go back to
    window.navigator.pushAsOnly("/");
    open();
    ASSERT_TRUE(shows({"#o3", "#o2", "#o1"}));
    auto* states = page()->findChild<QComboBox*>();
    ASSERT_NE(states, nullptr);
    states->setFocus();
    states->showPopup();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return states->view()->isVisible(); }));
    // The key goes to the view of the popup, which is the part that is open on top of the screen.
    QTest::keyClick(states->view(), Qt::Key_Escape);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !states->view()->isVisible(); }));
    EXPECT_TRUE(page()) << "the screen stayed";
}

// Keys only: Enter on a card's button, the question a reject asks, and where the keyboard goes next.
TEST_F(OnlineOrderScreen, AfterAcceptOrRejectTheKeyboardGoesToTheNextOrdersAcceptAndRejectAsksFirst)
{
    QByteArray fourPending = "[";
    for (const char* id : {"o1", "o2", "o3", "o4"}) {
        fourPending += QByteArray(R"({"_id":")") + id + R"(","items":[{"status":"pending"}]},)";
        server.answer(QByteArray("/api/v1/myorders/acceptall/") + id, {200, "[]"});
        server.answer(QByteArray("/api/v1/myorders/rejectall/") + id, {200, "[]"});
    }
    // Each order was added with a comma after it. The last comma is overwritten with the closing
    // bracket, which makes the text a valid JSON array.
    fourPending.back() = ']';
    server.answer("/api/v1/myorders", {200, fourPending});
    open();
    choose("PENDING");
    ASSERT_TRUE(shows({"#o4", "#o3", "#o2", "#o1"}));
    window.navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto enter = [&] { QTest::keyClick(focused(), Qt::Key_Return); };

    button("Reject", 1)->setFocus();
    enter();
    ChoiceDialog* question = OnlineOrderDriver::rejectQuestion();
    ASSERT_NE(question, nullptr);
    const QList<QLabel*> texts = question->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QLabel* text) { return text->text() == "Reject this order?"; }));
    ASSERT_NO_FATAL_FAILURE(answerWithKeys({Qt::Key_Return})); // Enter answers No
    // The button is looked up again by its position, so this also shows that the card is still in
    // its place after No.
    EXPECT_EQ(focused(), button("Reject", 1)) << "the keyboard is back where it was";
    EXPECT_EQ(server.receivedTargets().count(), 1) << "nothing was rejected";

    // `position` counts the cards shown before the press, `left` lists those shown after it, and
    // `focusedCard` is the card in `left` whose Accept button should get the keyboard.
    struct Step {
        const char* pressed;
        int position;
        QStringList left;
        int focusedCard; // -1: no card is left
    };
    // Starting from o4, o3, o2, o1: rejecting position 1 takes o3, and o2 moves up to position 1.
    // Accepting position 2 takes o1, the last card, so the keyboard goes back to o2 at 1.
    // Accepting 0 takes o4, and rejecting 0 takes o2.
    const Step steps[] = {
        {"Reject", 1, {"#o4", "#o2", "#o1"}, 1}, // the next order moved into its place
        {"Accept", 2, {"#o4", "#o2"}, 1}, // the last one went: the one before it
        {"Accept", 0, {"#o2"}, 0},
        {"Reject", 0, {}, -1},
    };
    for (const Step& step : steps) {
        button(step.pressed, step.position)->setFocus();
        enter();
        // Only a reject asks first. The question starts on No, so Tab is needed before Return.
        if (QString(step.pressed) == "Reject")
            ASSERT_NO_FATAL_FAILURE(answerWithKeys({Qt::Key_Tab, Qt::Key_Return})); // Tab goes to Yes
        // With no card left there is no Accept button to look for, so the keyboard is expected on
        // the state box and the checks for cards are skipped.
        if (step.left.isEmpty()) {
            ASSERT_TRUE(screen.noDataShown());
            EXPECT_TRUE(TestWindow::waitUntil([&] { return focused() == screen.stateBox(); }))
                << "the list's first control";
            continue;
        }
        ASSERT_TRUE(shows(step.left)) << step.pressed << " " << step.position;
        // The button is looked up on each try, so the comparison is with the card that stands at
        // that position now and not with one from before the change.
        EXPECT_TRUE(TestWindow::waitUntil([&] { return focused() == button("Accept", step.focusedCard); }))
            << step.pressed << " " << step.position << ": "
            << (focused() ? focused()->accessibleName().toStdString() : "");
    }
    EXPECT_EQ(server.receivedTargets().mid(1),
              QStringList({"/api/v1/myorders/rejectall/o3", "/api/v1/myorders/acceptall/o1",
                           "/api/v1/myorders/acceptall/o4", "/api/v1/myorders/rejectall/o2"}));
}

// The server refuses to accept o1, the second card, and the keyboard has to end on the Accept
// button of that same card.
TEST_F(OnlineOrderScreen, AFailedAcceptGivesTheKeyboardBackToThatCard)
{
    server.answer(
        "/api/v1/myorders",
        {200, R"([{"_id":"o1","items":[{"status":"pending"}]},{"_id":"o2","items":[{"status":"pending"}]}])"});
    server.answer("/api/v1/myorders/acceptall/o1",
                  {409, R"({"message":"Only a pending order can be accepted or rejected"})"});
    open();
    choose("PENDING");
    ASSERT_TRUE(shows({"#o2", "#o1"}));
    window.navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    button("Accept", 1)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The cards look the same before and after the refusal, so the notice is what tells that the
    // reply has come. The focus is then waited for separately.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    ASSERT_TRUE(shows({"#o2", "#o1"}));
    EXPECT_TRUE(TestWindow::waitUntil([&] { return QApplication::focusWidget() == button("Accept", 1); }));
}
