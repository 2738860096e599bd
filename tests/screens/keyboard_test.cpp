// Keyboard first: where the keyboard starts, where Tab goes, what Enter and Escape do.
#include "common/service_settings.h"
#include "controls/bill_lines_view.h"
#include "controls/choice_dialog.h"
#include "controls/picture_source_sheet.h"
#include "controls/product_grid_view.h"
#include "models/route_arguments.h"
#include "pages/create_sale.h"
#include "pages/search_product_list_screen.h"
#include "services/api_v1/api_v1_service.h"
#include "stores/billing.h"
#include "support/core/await_task.h"
#include "support/core/scripted_http_server.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/test_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The server is declared before the window, so it is built first and destroyed last: screens that
// are still open while the window goes down keep a server to talk to. Each test gets a fresh pair.
class Keyboard : public ::testing::Test {
protected:
    // The API root and the empty cookie store come first, so that what the screens ask later goes
    // to the scripted server without a session left by an earlier test. The window must be active
    // before a test starts, because Qt reports no focus widget while the application has no active
    // window.
    void SetUp() override
    {
        settings::setApiRootUrl(server.rootUrl());
        ApiV1Service().initCookiesManager()->deleteAll();
        answerAsSignedIn(server);
        server.answer("/api/v1/pinstatus", {200, "false"});
        window.navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    }

    QWidget* top() const { return window.navigator.top(); }
    // Gives the accessible name of the widget with the keyboard. The placeholder keeps "nothing
    // has the keyboard" apart from "a widget without a name has it", which gives an empty string.
    static QString focused()
    {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->accessibleName() : QStringLiteral("<nothing>");
    }
    // Types a key where the keyboard is, as a user does.
    static void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, Qt::Key(code), modifiers);
    }
    // Looks under the top screen, so a control of the same name on a screen below is not taken. A
    // missing name is a fatal failure, but it ends this helper and not the test that called it.
    void focus(const QString& name)
    {
        QWidget* widget = findByAccessibleName(name, top());
        ASSERT_NE(widget, nullptr) << name.toStdString();
        widget->setFocus();
    }
    // Compares the whole target, so a query string has to be part of `target` to match.
    bool sent(const QByteArray& target) const
    {
        for (const auto& request : server.received())
            if (request.target == target)
                return true;
        return false;
    }
    // The leading `::` is needed: this member hides the free function of the same name, and an
    // unqualified call would find the member, which takes no argument.
    HomePage* openHome() { return ::openHome(window); }

    ScriptedHttpServer server;
    TestWindow window;
};

} // namespace

// Walks the form with Tab alone, then fills it in and submits it with Enter from the password box,
// without ever going to the Login button.
TEST_F(Keyboard, SignInStartsInTheEmailBoxTabsInANaturalOrderAndEnterSignsIn)
{
    // A refused login keeps the user on the form, which lets the test see where the keyboard goes
    // after the reply.
    server.answer("/api/v1/login", {401, R"({"message":"Invalid email or password"})"});
    window.navigator.pushAsOnly("/sign-in");
    EXPECT_EQ(focused(), "Email ID");
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, QStringList({"Password", "Remember me", "Login", "Forgot Password?"}));

    // The four Tabs above ended on "Forgot Password?", so the keyboard has to be put back before
    // typing.
    focus("Email ID");
    QTest::keyClicks(QApplication::focusWidget(), "owner@shop.in");
    key(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "secret");
    key(Qt::Key_Return);
    // The request shows that Enter submitted the form. The focus check needs a wait of its own,
    // because the reply is handled some time after the request has arrived.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return sent("/api/v1/login"); }));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return focused() == "Email ID"; })) << "the form comes back ready to type";
}

// Enter on a focused button presses it, as Space does; in a form, Enter presses the form's main button.
TEST_F(Keyboard, EnterPressesTheFocusedButtonOrTheFormsMainButton)
{
    struct Case {
        const char* route;
        const char* focus;
        QStringList routes;
    };
    // `routes` is the whole stack expected after Enter, bottom first. "Forgot Password?" must
    // therefore open its own screen above `/sign-in` and not submit the sign-in form.
    const Case cases[] = {
        {"/sign-in", "Forgot Password?", {"/sign-in", "/forgotPassword"}},
        {"/home", "Expense", {"/home", "/expense"}},
        {"/home", "Products", {"/home", "/search-product-list-screen"}},
    };
    for (const Case& c : cases) {
        if (QString(c.route) == "/home")
            openHome();
        else
            window.navigator.pushAsOnly(c.route);
        focus(c.focus);
        key(Qt::Key_Return);
        EXPECT_EQ(window.routes(), c.routes) << c.focus;
    }

    window.navigator.pushAsOnly("/sign-in");
    window.navigator.push("changepassword");
    focus("Current Password");
    QTest::keyClicks(QApplication::focusWidget(), "old");
    // The Enter key of the number pad has a key code of its own in Qt, `Key_Enter` and not
    // `Key_Return`, so it is tried separately here. Only the current password is filled in, and
    // the complaint about the length comes from the check behind "Change".
    key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_FALSE(window.notices().empty());
    EXPECT_EQ(window.notices().back().second, "Password should have minimum 8 character") << "Enter pressed \"Change\"";
}

// Tries both back keys on each listed screen with `/sign-in` below it, then on the two screens
// that can stand at the bottom of the stack, where the same keys must change nothing.
TEST_F(Keyboard, EscapeAndAltLeftGoBackOnEveryScreenButTheFirst)
{
    struct Case {
        const char* route;
        // An empty `std::any` stands for a route that is pushed without an argument; `set-pin`
        // gets a bool and is tried with both values.
        std::any argument;
    };
    const Case cases[] = {
        {"changepassword", {}}, {"set-pin", false},      {"set-pin", true},
        {"/expense", {}},       {"/create_expense", {}}, {"/forgotPassword", {}},
    };
    const std::pair<int, Qt::KeyboardModifiers> backKeys[]
        = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Left, Qt::AltModifier}};
    for (const auto& [code, modifiers] : backKeys) {
        for (const Case& c : cases) {
            window.navigator.pushAsOnly("/sign-in");
            window.navigator.push(c.route, c.argument);
            // Without this check a push that did nothing would leave `/sign-in` alone on the
            // stack, and the comparison after the key would pass although the key had no effect.
            ASSERT_EQ(window.routes().size(), 2) << c.route;
            key(code, modifiers);
            EXPECT_EQ(window.routes(), QStringList({"/sign-in"})) << c.route << " key " << code;
        }
        for (const char* first : {"/sign-in", "/home"}) {
            window.navigator.pushAsOnly(first);
            key(code, modifiers);
            EXPECT_EQ(window.routes(), QStringList({first})) << "the first screen has no way back";
        }
    }
}

// Opens a drawer, a sheet and a dialog in turn. One Escape must take away just that layer and
// leave the route stack alone; only the last Escape, with nothing left above the screen, goes
// back.
TEST_F(Keyboard, EscapeClosesTheDrawerTheSheetAndDialogsBeforeGoingBack)
{
    HomePage* home = openHome();
    // The drawer is opened from its button by key, so the button is the place the keyboard has to
    // return to once the drawer closes.
    focus("Open navigation menu");
    key(Qt::Key_Return);
    ASSERT_TRUE(home->drawer()->isOpen());
    EXPECT_EQ(focused(), "Change Password") << "the open drawer has the keyboard";
    key(Qt::Key_Escape);
    EXPECT_FALSE(home->drawer()->isOpen());
    EXPECT_EQ(focused(), "Open navigation menu");

    window.navigator.push("changepassword");
    // The sheet's answer is a task that stays pending while the sheet is open. It is kept here and
    // awaited only after Escape, when an empty optional means that no source was chosen.
    auto sheet = PictureSourceSheet::ask(top());
    // The first lookup guards the second: until the sheet has been built there is no "Album" to
    // ask about its visibility.
    ASSERT_TRUE(TestWindow::waitUntil(
        [] { return findByAccessibleName("Album") && findByAccessibleName("Album")->isVisible(); }));
    key(Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(sheet)), std::nullopt);
    EXPECT_EQ(window.routes(), QStringList({"/home", "changepassword"}));

    window.navigator.push("set-pin", true);
    QTest::mouseClick(findByAccessibleName<QAbstractButton>("DELETE PIN", top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([] { return findWindow<QDialog>("pinDialog") != nullptr; }));
    QDialog* dialog = findWindow<QDialog>("pinDialog");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // The key is sent to the dialog itself and not through `key()`, so it does not depend on which
    // of the dialog's children has the keyboard.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(TestWindow::waitUntil([] { return findWindow<QDialog>("pinDialog") == nullptr; }));
    EXPECT_EQ(window.routes(), QStringList({"/home", "changepassword", "set-pin"}));
    // The next Escape goes wherever the keyboard is, so the main window has to be active again
    // first. That Escape then takes the stack from three routes to two.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    key(Qt::Key_Escape);
    EXPECT_EQ(window.routes(), QStringList({"/home", "changepassword"}));
}

namespace {

const QByteArray teaAndCake = R"({"inventories":[
    {"_id":"t","name":"Tea","quantity":5,"sellingPrice":20,"createdAt":"2024-01-05T10:00:00.000Z"},
    {"_id":"c","name":"Cake","quantity":5,"sellingPrice":50,"createdAt":"2024-01-05T10:00:00.000Z"}]})";

// The accessible names of the Tab stops from the focused one on, `count` of them.
QStringList tabStops(int count)
{
    QStringList names;
    // The name is read before Tab is pressed, so the list begins with the stop that has the
    // keyboard now. Tab also follows the last name, which leaves the keyboard one stop beyond it.
    // If the focus gets lost, the list comes out shorter than `count`.
    for (int i = 0; i < count && QApplication::focusWidget(); ++i) {
        names << QApplication::focusWidget()->accessibleName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return names;
}

} // namespace

// Follows one sale through its screens: pick products in the grid, continue to the bill, try to
// leave it and answer No, then park it and go back. The route stack, the picked units and the
// bill's lines are checked on the way, so a key handled by the wrong layer shows up as a changed
// stack or a lost line.
TEST_F(Keyboard, ASaleIsPickedFromTheKeyboardAndAStrayEscapeLosesNothing)
{
    server.answer("/api/v1/inventory/me?page=1&limit=20", {.body = teaAndCake});
    // This is the request for the letter typed into the search later. It returns the same two
    // products.
    server.answer("/api/v1/inventory/me?keyword=T", {.body = teaAndCake});
    openHome();
    focus("Sale");
    key(Qt::Key_Return);
    ASSERT_EQ(window.routes(), QStringList({"/home", "/create_sale"}));
    EXPECT_EQ(focused(), "Add manually") << "the keyboard starts on the screen, not on Back";

    key(Qt::Key_Return);
    auto* list = window.top<SearchProductListScreen>();
    ASSERT_NE(list, nullptr);
    // The products come from the server, so the test waits for both before it tabs into the grid
    // and asks for the current card.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return list->shownProducts().size() == 2; }));
    EXPECT_EQ(focused(), "Search");
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list->grid());
    EXPECT_EQ(list->grid()->currentIndex().row(), 0) << "a current card from the start";

    key(Qt::Key_Return); // Tea
    key(Qt::Key_Right);
    EXPECT_EQ(list->grid()->currentIndex().row(), 1);
    key(Qt::Key_Space); // Cake
    // Space picked one Cake. The four keys then take it to 2, 3, 2 and 3, the second one being the
    // plus of the number pad. Tea, picked once with Enter, stays at 1.
    key(Qt::Key_Plus);
    key(Qt::Key_Plus, Qt::KeypadModifier);
    key(Qt::Key_Minus);
    key(Qt::Key_Plus);
    // `pickedProducts()` holds an entry for each unit and not for each product, so a quantity is
    // the number of entries with the same id.
    auto countOf = [&](const QString& id) {
        return int(std::count_if(list->pickedProducts().begin(), list->pickedProducts().end(),
                                 [&](const ProductRef& unit) { return unit->id == id; }));
    };
    EXPECT_EQ(countOf("t"), 1);
    EXPECT_EQ(countOf("c"), 3);

    key(Qt::Key_Menu);
    QMenu* menu = nullptr;
    // The menu pointer is set inside the condition, so the wait ends with the menu already in
    // hand. The key that closes it is sent to the menu itself, since a popup stands above the
    // window.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return (menu = findWindow<QMenu>("productCardMenu")) != nullptr; }));
    EXPECT_TRUE(findByAccessibleName("Edit", menu));
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(TestWindow::waitUntil([] { return !findWindow<QMenu>("productCardMenu"); }));
    EXPECT_EQ(window.top<SearchProductListScreen>(), list) << "Escape closed the menu only";
    window.navigator.activateWindow(); // the offscreen platform leaves no window active after a popup
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));

    // The grid has the keyboard here. The letter must move the focus to the search box and also
    // arrive in it, not get lost on the way.
    QTest::keyClicks(QApplication::focusWidget(), "T");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(focused(), "Search") << "typing on the grid searches";
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), "T");

    key(Qt::Key_Return, Qt::ControlModifier);
    auto* sale = window.top<CreateSale>();
    ASSERT_NE(sale, nullptr) << "Ctrl+Enter is Continue";
    // Four units were picked, one Tea and three Cakes, and units of the same product share a card:
    // two cards.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return sale->linesView()->cards().size() == 2; }));
    EXPECT_EQ(focused(), "Add manually") << "back where the keyboard was";
    EXPECT_EQ(sale->firstStop()->accessibleName(), "Tea");
    sale->firstStop()->setFocus();
    // Each card gives three stops, its name and its two buttons. With two cards that makes six,
    // followed by three controls of the screen itself.
    EXPECT_EQ(tabStops(9), QStringList({"Tea", "Plus", "Minus", "Cake", "Plus", "Minus", "Add manually", "Continue",
                                        "Scan barcode"}))
        << "Tab goes down the screen";

    // Escape and Enter on "Back" must lead to the same question, as the bill still has lines. No
    // is answered both times, so the second pass finds the bill as the first one did.
    for (int code : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        focus("Back");
        key(code);
        ChoiceDialog* ask = nullptr;
        ASSERT_TRUE(TestWindow::waitUntil([&] { return (ask = findWindow<ChoiceDialog>("discardBillDialog")) != nullptr; }))
            << "key " << code;
        const QList<QLabel*> texts = ask->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [](const QLabel* text) { return text->text() == "Discard this bill?"; }));
        ask->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ask));
        // Asks the dialog for its own focus child. That works even when the application's focus is
        // still in the window below.
        QWidget* answer = ask->focusWidget();
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->accessibleName(), "No") << "Enter answers No";
        // The offscreen platform keeps the window under the dialog active: the key goes to the answer itself.
        QTest::keyClick(answer, Qt::Key_Space);
        ASSERT_TRUE(TestWindow::waitUntil([] { return !findWindow<ChoiceDialog>("discardBillDialog"); }));
        EXPECT_EQ(window.routes(), QStringList({"/home", "/create_sale"}));
        EXPECT_EQ(sale->entry().lines().size(), 2u);
    }

    focus("Continue");
    key(Qt::Key_Return);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes().last() == "/billing-list"; }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    // Only `/home` is left: Escape on the bill list does not return to `/create_sale`, whose bill
    // has already been parked.
    key(Qt::Key_Escape);
    ASSERT_EQ(window.routes(), QStringList({"/home"})) << "a parked bill leaves without asking";
}

// Where each screen starts and that Tab meets no stop without a name (a stop that shows nothing).
TEST_F(Keyboard, EveryScreenStartsOnItsFirstFieldOrListAndEveryTabStopIsNamed)
{
    server.answer("/api/v1/inventory/me?page=1&limit=20", {.body = teaAndCake});
    server.answer("/api/v1/myorders", {200, R"([{"_id":"o1","createdAt":"2024-03-05T09:00:00.000Z",
        "items":[{"productName":"Tea","quantity":1,"productPrice":40,"status":"pending"}]}])"});
    // Parks a sale bill straight in the store that the window's screens use, without going through
    // the sale screen. Its one line is 2 units of Tea at 20, which is the 40 in the name expected
    // on `/billing-list`.
    Billing& billing = window.scope.billing();
    auto lines = std::make_shared<std::vector<OrderItemInput>>();
    auto tea = std::make_shared<Product>();
    tea->id = "t";
    tea->name = "Tea";
    tea->quantity = 5;
    tea->sellingPrice = 20;
    lines->push_back({.quantity = 2, .product = tea});
    OrderInput bill;
    bill.id = "K1";
    bill.tableNo = "-1";
    bill.orderItems = lines;
    billing.addSalesBill(bill, "K1");
    // The bill is read back from the store, so the cases below hand the screens what the store
    // holds and not the local copy.
    const OrderInputRef parked = billing.salesBilling().value("K1");

    struct Case {
        const char* route;
        std::any argument;
        QString first; // the stop the keyboard starts on
        // Most screens can be checked as soon as they are pushed, so the default is ready at once.
        // Only the online order list has to wait, until its state box is visible.
        std::function<bool()> ready = [] { return true; };
    };
    const Case cases[] = {
        {"/create_sale", {}, "Add manually"},
        {"/create_purchase", {}, "Add Product"},
        {"/create_sale", BillingPageArgs{.billId = "K1", .orderItems = parked->orderItems, .orderId = "K1"}, "Tea"},
        {"/billing-list", OrderType::sale, "Sub Total ₹ 40.00, Tax GST ₹ 0.00, Discount ₹ 0, Grand Total ₹ 40.0"},
        {"/checkout", CheckoutPageArgs{.orderType = OrderType::sale, .orderInput = parked, .billId = "K1"}, "Party"},
        {"/search-product-list-screen", ProductListPageArgs{.selectionMode = true, .orderType = OrderType::sale},
         "Search"},
        {"/onlineorder_list", {}, "Order state", [] {
             QWidget* states = findByAccessibleName("Order state");
             return states && states->isVisible();
         }},
    };
    for (const Case& c : cases) {
        openHome();
        window.navigator.push(c.route, c.argument);
        ASSERT_TRUE(TestWindow::waitUntil(c.ready)) << c.route;
        window.navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
        EXPECT_EQ(focused().toStdString(), c.first.toStdString()) << c.route;
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr) << c.route;
        QStringList unnamed;
        // The bound turns a Tab trap into a failure and not an endless loop: after 80 stops
        // without meeting `first` again, the check below fails. `first` needs no name check in the
        // loop, because its name was compared above.
        for (int i = 0; i < 80; ++i) {
            key(Qt::Key_Tab);
            QWidget* stop = QApplication::focusWidget();
            if (stop == first)
                break;
            // A stop without a name can't be named in the message, so its class is recorded to
            // help find it.
            if (stop->accessibleName().isEmpty())
                unnamed << QString::fromLatin1(stop->metaObject()->className());
        }
        EXPECT_EQ(QApplication::focusWidget(), first) << c.route << ": Tab comes round again";
        EXPECT_TRUE(unnamed.isEmpty()) << c.route << ": " << unnamed.join(", ").toStdString();
    }
}
