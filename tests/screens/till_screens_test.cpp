// Sale and purchase entry and the billing list on a test window, driven as a user does.
#include "controls/bill_card.h"
#include "controls/bill_lines_view.h"
#include "controls/card_gestures.h"
#include "controls/choice_dialog.h"
#include "controls/product_card_purchase.h"
#include "documents/till_documents.h"
#include "pages/billing_list_screen.h"
#include "pages/create_purchase.h"
#include "pages/create_sale.h"
#include "pages/search_product_list_screen.h"
#include "platform/preferences.h"
#include "platform/printer_settings_store.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"
#include "stores/print_queue.h"
#include "support/core/escpos_reader.h"
#include "support/core/fake_printer.h"
#include "support/core/platform_recorders.h"
#include "support/core/scripted_client_test.h"
#include "support/core/wait_until.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/test_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace {

// Drives sale and purchase entry, the billing list and the kitchen ticket with clicks and keys,
// then checks what the cards show against what the stores hold. The fixture records each route
// opened with its argument and puts recorders in place of the document and preference services, so
// a test can read what a screen passed on. Bills come from an entry screen or are put straight
// into the billing store. Dialogs and screen changes need the event loop to run, so the helpers
// wait for them by name or type before going on.
struct RecordingTillDocuments : TillDocuments {
    void printKot(const KotPrintRequest& request) override { printed.push_back(request); }
    void shareInvoice(QWidget*, const InvoiceShareRequest&) override {}
    std::vector<KotPrintRequest> printed;
};

struct RecordingPreferences : Preferences {
    void setString(const QString& key, const QString& value) override { values[key] = value; }
    // A key that was never set gives a null string, the same as a preference not yet stored.
    QString getString(const QString& key) const override { return values.count(key) ? values.at(key) : QString(); }
    std::map<QString, QString> values;
};

// Each call makes a new object, so passing the same ref twice means the same product picked twice,
// and a price changed on a screen can be read back through the ref.
ProductRef product(const QString& id, const QString& name, qint64 stock)
{
    auto made = std::make_shared<Product>();
    made->id = id;
    made->name = name;
    made->quantity = stock;
    // The sale price 118.0 is 100.00 plus 18.00 tax and the purchase price 59.0 is 50.00 plus
    // 9.00. Expected totals build on this: two units sold are 200.00 plus 36.00 tax, 236.0 in all.
    made->sellingPrice = 118.0;
    made->baseSellingPrice = "100.00";
    made->saleIGST = "18.00";
    made->GSTRate = "18";
    made->purchasePrice = 59.0;
    made->basePurchasePrice = "50.00";
    made->purchaseIGST = "9.00";
    return made;
}

// Serves for purchase bills too. A table of "-1" stands for no table, and the card then has no
// table row. The lines sit behind a shared pointer, so copies of the bill share one list.
OrderInput saleBill(const QString& id, const QString& table, std::vector<OrderItemInput> lines)
{
    OrderInput bill;
    bill.id = id;
    bill.tableNo = table;
    bill.orderItems = std::make_shared<std::vector<OrderItemInput>>(std::move(lines));
    return bill;
}

// The choice dialog with this object name once it is shown, or null after waiting.
ChoiceDialog* shownDialog(const QString& objectName)
{
    ChoiceDialog* dialog = nullptr;
    // The condition also stores what it finds, so after a timeout of five seconds the pointer is
    // still null.
    TestWindow::waitUntil([&] { return (dialog = findWindow<ChoiceDialog>(objectName)) != nullptr; }, 5000);
    return dialog;
}

// Gives false when the dialog does not appear, has no such button or stays open, so callers wrap
// it in ASSERT_TRUE to stop there.
bool choose(const QString& dialogName, const QString& choice)
{
    ChoiceDialog* dialog = shownDialog(dialogName);
    auto* button = dialog ? findByAccessibleName<QPushButton>(choice, dialog) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    const bool closed = TestWindow::waitUntil([&] { return !findWindow<ChoiceDialog>(dialogName); }, 5000);
    deliverPostedEvents(); // the screen's flow goes on after the dialog
    return closed;
}

// A key pressed where the keyboard is, so that the window's shortcuts see it too.
void pressKey(Qt::Key key)
{
    // With no focused widget the key goes to the active window. With neither there is nothing to
    // send it to, and the check below fails.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

// Whether a visible label under `root` reads `text`.
bool shownText(const QString& text, const QWidget* root)
{
    // Labels that are hidden do not count, and the text must match in full.
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible())
            return true;
    return false;
}

void rightClick(QWidget* widget)
{
    // The event is built by hand because a QTest click on a widget sends only mouse press and
    // release. sendEvent returns after the handler has run, so the menu must open without
    // blocking: the choice is made only after this function returns.
    QContextMenuEvent event(QContextMenuEvent::Mouse, widget->rect().center(),
                            widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &event);
}

void clickButton(const QString& name, QWidget* root)
{
    auto* button = findByAccessibleName<QAbstractButton>(name, root);
    // This ends only the helper when the button is missing; the test itself runs on, marked as
    // failed.
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

class TillScreensTest : public ScriptedClientTest {
protected:
    TillScreensTest()
    {
        // An empty inventory page is enough, since `pick` hands over products made in the test
        // instead of choosing from the list.
        server.answer("/api/v1/inventory/me?page=1&limit=20", {.body = R"({"inventories":[]})"});
        answerAsSignedIn(server);
    }

    // Every route opened, with its argument; "/checkout" opens a blank stand-in screen.
    std::vector<std::pair<QString, std::any>> opened;
    // Must stay below `opened`, which the route builder appends to, because members are built from
    // top to bottom. The last element of `opened` is therefore the newest route and its argument.
    TestWindow window{[this](const QString& name, const std::any& argument) -> Screen* {
        opened.emplace_back(name, argument);
        return name == "/checkout" ? new Screen : buildRoute(name, argument);
    }};
    RecordingTillDocuments& documents = installRecorder<RecordingTillDocuments, TillDocuments>();
    RecordingPreferences& preferences = installRecorder<RecordingPreferences, Preferences>();
    // These refer into the window's scope, so they must be declared after the window.
    Billing& billing = window.scope.billing();
    KotCubit& kitchen = window.scope.kotCubit();

    // Opens the product list from the entry screen's `button` and closes it with `picked`.
    void pick(const QString& button, const ProductList& picked)
    {
        clickButton(button, window.navigator.top());
        ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<SearchProductListScreen>() != nullptr; }));
        // The entry screen may not have added the lines yet when this returns, so callers wait on
        // lineCards() afterwards.
        window.top<SearchProductListScreen>()->closeScreen(std::any(picked));
    }

    // Gives an empty list while another screen is on top, so waiting for a number of cards also
    // waits for the entry screen to come back.
    std::vector<ProductCardPurchase*> lineCards() const
    {
        Screen* top = window.navigator.top();
        auto* sale = qobject_cast<CreateSale*>(top);
        auto* purchase = qobject_cast<CreatePurchase*>(top);
        return sale    ? sale->linesView()->cards()
            : purchase ? purchase->linesView()->cards()
                       : std::vector<ProductCardPurchase*>{};
    }

    BillingListScreen* openBillingList(OrderType kind)
    {
        // The argument must be an OrderType exactly, since std::any does not convert between
        // types.
        window.navigator.pushAsOnly("/billing-list", std::any(kind));
        return window.top<BillingListScreen>();
    }
};

} // namespace

TEST_F(TillScreensTest, SaleEntryMergesPicksChecksStockOverridesAPriceAndParksTheBill)
{
    window.navigator.pushAsOnly("/create_sale");
    auto* sale = window.top<CreateSale>();
    ASSERT_NE(sale, nullptr);
    EXPECT_TRUE(findByAccessibleName<QLabel>("Sales", sale));
    EXPECT_TRUE(shownText("No products added yet", sale));

    const ProductRef tea = product("t", "Tea", 3), cake = product("c", "Cake", 9);
    // Tea picked twice becomes one line with quantity 2, next to one line of Cake.
    pick("Add manually", {tea, tea, cake});
    // The newest route is the product list that `pick` opened. The pointer form of any_cast gives
    // null for another type instead of throwing.
    const auto* args = std::any_cast<ProductListPageArgs>(&opened.back().second);
    ASSERT_NE(args, nullptr);
    EXPECT_TRUE(args->selectionMode);
    EXPECT_EQ(args->orderType, OrderType::sale);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return lineCards().size() == 2; }));
    EXPECT_EQ(window.top<CreateSale>(), sale);
    EXPECT_EQ(lineCards()[0]->quantity(), 2);

    clickButton("Plus", lineCards()[0]);
    EXPECT_EQ(lineCards()[0]->quantity(), 3);
    // Tea has a stock of 3, so the first press goes from 2 to 3 and this one changes nothing but
    // leaves a notice.
    clickButton("Plus", lineCards()[0]);
    EXPECT_EQ(lineCards()[0]->quantity(), 3) << "no fourth unit in stock";
    const auto notices = window.notices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), std::make_pair(NoticeKind::info, QString("Quantity not available")));

    // Cake stands at 1, so one step down takes the line away.
    clickButton("Minus", lineCards()[1]);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return lineCards().size() == 1; }));

    rightClick(lineCards()[0]);
    QDialog* priceDialog = nullptr;
    ASSERT_TRUE(TestWindow::waitUntil([&] { return (priceDialog = findWindow<QDialog>("priceOverrideDialog")); }));
    // The amount typed is the price of one unit with tax: 59 at 18 percent is a base price of
    // 50.0, and three units come to 177.0.
    QTest::keyClicks(findByAccessibleName<QLineEdit>("Enter total", priceDialog), "59");
    clickButton("Submit", priceDialog);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !findWindow<QDialog>("priceOverrideDialog"); }));
    deliverPostedEvents();
    // The override is written to the product object that the test shares with the screen.
    EXPECT_EQ(tea->sellingPrice, 59.0);
    EXPECT_EQ(tea->baseSellingPrice, "50.0");
    EXPECT_EQ(ProductCardPurchase::rowsOf(*tea, 3, OrderType::sale).back().value, "₹ 177.0");
    EXPECT_TRUE(lineCards()[0]->accessibleDescription().contains("Item Total ₹ 177.0"))
        << lineCards()[0]->accessibleDescription().toStdString();

    clickButton("Continue", sale);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<BillingListScreen>() != nullptr; }));
    EXPECT_EQ(window.routes(), QStringList({"/create_sale", "/billing-list"}));
    EXPECT_EQ(std::any_cast<OrderType>(opened.back().second), OrderType::sale);
    // The sale screen is still on the stack below the billing list, so `sale` remains valid here.
    const QString id = sale->entry().orderInput().id.value_or("");
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(billing.salesBilling().contains(id));
    // Only Tea is left on the bill, so parking it makes one kitchen entry, with the final quantity
    // of 3.
    ASSERT_EQ(kitchen.state().size(), 1u);
    EXPECT_EQ(kitchen.state()[0]->toMap().dump(),
              "{\"orderId\":\"" + id.toStdString() + "\",\"name\":\"Tea\",\"qty\":3,\"isPrinted\":\"no\"}");
}

TEST_F(TillScreensTest, PurchaseEntryAddsALinePerUnitWithoutAStockCheckAndCreatesProducts)
{
    window.navigator.pushAsOnly("/create_purchase");
    auto* purchase = window.top<CreatePurchase>();
    ASSERT_NE(purchase, nullptr);
    const ProductRef rice = product("r", "Rice", 0);
    // Unlike a sale, a purchase keeps two picks of one product as two lines, and a stock of 0 does
    // not matter.
    pick("Add Product", {rice, rice});
    ASSERT_TRUE(TestWindow::waitUntil([&] { return lineCards().size() == 2; }));
    EXPECT_EQ(std::any_cast<ProductListPageArgs>(&opened.back().second)->orderType, OrderType::purchase);
    clickButton("Plus", lineCards()[0]);
    clickButton("Plus", lineCards()[0]);
    EXPECT_EQ(lineCards()[0]->quantity(), 3);
    EXPECT_TRUE(window.notices().empty());
    // The first row is the amount before tax: 3 x 50.00.
    EXPECT_EQ(ProductCardPurchase::rowsOf(*rice, 3, OrderType::purchase).first().value, "₹ 150.0");

    clickButton("Create Product", purchase);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes().last() == "/create-product"; }));
    EXPECT_FALSE(opened.back().second.has_value());
    window.navigator.pop();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreatePurchase>() == purchase; }));

    clickButton("Continue", purchase);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<BillingListScreen>() != nullptr; }));
    ASSERT_EQ(billing.purchaseBilling().size(), 1u);
    EXPECT_EQ(billing.purchaseBilling().begin()->first, purchase->entry().key());
    auto* list = window.top<BillingListScreen>();
    ASSERT_EQ(list->cards().size(), 1u);
    // The lines hold 3 and 1 units of Rice, so 4 x 50.00 is 200.00, 4 x 9.00 is 36.00 tax, and the
    // total is 236.0.
    EXPECT_EQ(list->cards()[0]->accessibleName(),
              "Sub Total ₹ 200.00, Tax GST ₹ 36.00, Discount ₹ 0, Grand Total ₹ 236.0");
}

TEST_F(TillScreensTest, BillingListShowsEachBillsTotalsAndATapOpensCheckoutWithTheBillItself)
{
    billing.addSalesBill(saleBill("K1", "5", {{.quantity = 2, .product = product("t", "Tea", 9)}}), "K1");
    auto plain = product("b", "Bun", 9);
    plain->sellingPrice = 50.0;
    // The text "null" in place of a number counts as no tax, and the sub total then comes from the
    // selling price: 3 x 50.0 is 150.00.
    plain->GSTRate = plain->baseSellingPrice = plain->saleIGST = "null";
    billing.addSalesBill(saleBill("K2", "-1", {{.quantity = 3, .product = plain}}), "K2");
    auto* list = openBillingList(OrderType::sale);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(findByAccessibleName<QLabel>("Billing orders", list));
    ASSERT_EQ(list->cards().size(), 2u);
    EXPECT_EQ(list->cards()[0]->accessibleName(),
              "Table No 5, Sub Total ₹ 200.00, Tax GST ₹ 36.00, Discount ₹ 0, Grand Total ₹ 236.0");
    EXPECT_EQ(list->cards()[1]->accessibleName(),
              "Sub Total ₹ 150.00, Tax GST ₹ 0.00, Discount ₹ 0, Grand Total ₹ 150.0");

    const struct {
        const char* how;
        std::function<void(QWidget*)> tap;
    } taps[] = {
        {"click", [](QWidget* card) { QTest::mouseClick(card, Qt::LeftButton); }},
        {"Enter",
         [](QWidget* card) {
             card->setFocus();
             QTest::keyClick(card, Qt::Key_Return);
         }},
    };
    for (const auto& tap : taps) {
        // The list is on top again after the pop at the end of the previous round.
        list = window.top<BillingListScreen>();
        tap.tap(list->cards()[1]);
        // There is no wait here: the tap must have opened the route by the time it returns.
        ASSERT_EQ(window.routes().last(), "/checkout") << tap.how;
        const auto* args = std::any_cast<CheckoutPageArgs>(&opened.back().second);
        ASSERT_NE(args, nullptr) << tap.how;
        EXPECT_EQ(args->orderType, OrderType::sale);
        EXPECT_EQ(args->billId, "K2");
        EXPECT_EQ(args->orderInput, billing.salesBilling().value("K2")) << "the parked object itself";
        window.navigator.pop();
    }
}

TEST_F(TillScreensTest, SwipingOrDeleteAsksAreYouSureAndYesRemovesTheBill)
{
    billing.addSalesBill(saleBill("K1", "-1", {{.quantity = 1, .product = product("t", "Tea", 9)}}), "K1");
    billing.addSalesBill(saleBill("K2", "-1", {{.quantity = 1, .product = product("c", "Cake", 9)}}), "K2");
    kitchen.insertKot({std::make_shared<KotModel>(KotModel{.orderId = "K1", .name = "Tea", .qty = 1})});
    auto* list = openBillingList(OrderType::sale);
    BillCard* card = list->cards()[0];
    // The drag runs level across the card, 20 pixels in from either edge, so that it reads as a
    // sideways swipe.
    const QPoint from(20, card->height() / 2), to(card->width() - 20, card->height() / 2);
    QTest::mousePress(card, Qt::LeftButton, {}, from);
    QTest::mouseMove(card, to);
    QTest::mouseRelease(card, Qt::LeftButton, {}, to);
    ChoiceDialog* confirm = shownDialog("deleteBillDialog");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(findByAccessibleName<QPushButton>("No", confirm));
    EXPECT_TRUE(shownText("Delete", confirm));
    EXPECT_TRUE(shownText("Are you sure?", confirm));
    // Refusing must leave both bills in the store.
    ASSERT_TRUE(choose("deleteBillDialog", "No"));
    EXPECT_EQ(billing.salesBilling().size(), 2u);

    list->cards()[0]->setFocus();
    QTest::keyClick(list->cards()[0], Qt::Key_Delete);
    ASSERT_TRUE(choose("deleteBillDialog", "Yes"));
    EXPECT_FALSE(billing.salesBilling().contains("K1"));
    ASSERT_EQ(list->cards().size(), 1u);
    EXPECT_EQ(kitchen.state().size(), 1u) << "the kitchen entries stay";

    // K2 has moved up to the first place, so this removes the last bill and the empty text
    // appears.
    list->cards()[0]->setFocus();
    QTest::keyClick(list->cards()[0], Qt::Key_Delete);
    ASSERT_TRUE(choose("deleteBillDialog", "Yes"));
    EXPECT_TRUE(list->cards().empty());
    EXPECT_TRUE(shownText("No bills are pending", list));
}

TEST_F(TillScreensTest, TheKitchenTicketPrintsTheUnprintedEntriesOnceWithTheTableNumber)
{
    billing.addSalesBill(saleBill("K1", "5", {{.quantity = 2, .product = product("t", "Tea", 9)}}), "K1");
    // K9 has no bill in this list. Its entry must neither appear on the ticket for K1 nor be
    // marked as printed.
    kitchen.insertKot({std::make_shared<KotModel>(KotModel{.orderId = "K1", .name = "Tea", .qty = 2}),
                       std::make_shared<KotModel>(KotModel{.orderId = "K9", .name = "Cake", .qty = 1})});
    auto* list = openBillingList(OrderType::sale);

    rightClick(list->cards()[0]);
    ASSERT_TRUE(choose("billActionsDialog", "KOT"));
    ChoiceDialog* ticket = shownDialog("kotDialog");
    ASSERT_NE(ticket, nullptr);
    auto* table = findByAccessibleName<QLineEdit>("Enter Table No (optional)", ticket);
    ASSERT_NE(table, nullptr);
    // The box starts with the bill's own table number.
    EXPECT_EQ(table->text(), "5");
    table->clear();
    QTest::keyClicks(table, "7");
    ASSERT_TRUE(choose("kotDialog", "80mm"));

    ASSERT_EQ(documents.printed.size(), 1u);
    // Good only until the next ticket is recorded, as the vector may then move its elements.
    const KotPrintRequest& first = documents.printed[0];
    EXPECT_EQ(first.width, RollWidth::mm80);
    EXPECT_EQ(first.tableNo, "7");
    EXPECT_EQ(first.headings, QStringList({"Item", "Qty"}));
    ASSERT_EQ(first.entries.size(), 1u);
    // The request carries the entry as it was before printing, with isPrinted "no", while the
    // entry in the store is marked as printed.
    EXPECT_EQ(first.entries[0].dump(), R"({"orderId":"K1","name":"Tea","qty":2,"isPrinted":"no"})");
    // The chosen width is remembered under the key "default".
    EXPECT_EQ(preferences.getString("default"), "80mm");
    EXPECT_TRUE(kitchen.state()[0]->printed());
    EXPECT_FALSE(kitchen.state()[1]->printed()) << "another bill's entry";
    EXPECT_TRUE(list->cards()[0]->accessibleName().startsWith("Table No 7,"))
        << list->cards()[0]->accessibleName().toStdString();

    list->cards()[0]->setFocus();
    QTest::keyClick(list->cards()[0], Qt::Key_Menu);
    ASSERT_TRUE(choose("billActionsDialog", "KOT"));
    ticket = shownDialog("kotDialog");
    ASSERT_NE(ticket, nullptr);
    auto* emptied = findByAccessibleName<QLineEdit>("Enter Table No (optional)", ticket);
    emptied->selectAll();
    QTest::keyClick(emptied, Qt::Key_Backspace);
    ASSERT_TRUE(choose("kotDialog", "58mm"));
    ASSERT_EQ(documents.printed.size(), 2u);
    // A ticket is requested even when no entry is left to print, with an empty list.
    EXPECT_TRUE(documents.printed[1].entries.empty()) << "nothing ordered since the first ticket";
    // The choice reads 58mm, but the request and the stored preference use 57.
    EXPECT_EQ(documents.printed[1].width, RollWidth::mm57);
    EXPECT_EQ(preferences.getString("default"), "57mm");
    // An empty table number differs from "-1": the row stays, with nothing after its title.
    EXPECT_EQ(list->cards()[0]->accessibleName().left(10), "Table No ,") << "an empty table number is still a row";
}

TEST_F(TillScreensTest, APurchaseBillOffersNoKitchenTicketAndShowsNoTable)
{
    billing.addPurchaseBill(saleBill("P1", "-1", {{.quantity = 2, .product = product("r", "Rice", 50)}}), "P1");
    // The store hands out a ref to the parked bill itself, so this changes what the list will
    // show.
    billing.purchaseBilling().value("P1")->tableNo = "4"; // as a ticket printed before left it
    auto* list = openBillingList(OrderType::purchase);
    ASSERT_EQ(list->cards().size(), 1u);
    EXPECT_FALSE(list->cards()[0]->accessibleName().contains("Table No"));

    rightClick(list->cards()[0]);
    ChoiceDialog* menu = shownDialog("billActionsDialog");
    ASSERT_NE(menu, nullptr);
    // Finding Edit proves that the menu is filled, so the missing KOT button below means it is not
    // offered.
    EXPECT_NE(findByAccessibleName<QPushButton>("Edit", menu), nullptr);
    EXPECT_EQ(findByAccessibleName<QPushButton>("KOT", menu), nullptr);
    menu->reject();
}

TEST_F(TillScreensTest, AHeldPressOffersEditWhichReopensTheEntryScreenWithTheParkedLines)
{
    billing.addSalesBill(saleBill("K1", "-1", {{.quantity = 2, .product = product("t", "Tea", 9)}}), "K1");
    auto* list = openBillingList(OrderType::sale);
    BillCard* card = list->cards()[0];
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(30, 20));
    // The wait runs the event loop while the button is still down, which lets the press count as
    // held. The release must come after it.
    ASSERT_NE(shownDialog("billActionsDialog"), nullptr);
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(window.routes(), QStringList({"/billing-list"})) << "a held press is no tap";

    ASSERT_TRUE(choose("billActionsDialog", "Edit"));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreateSale>() != nullptr; }));
    const CreateSale* sale = window.top<CreateSale>();
    const OrderInputRef parked = billing.salesBilling().value("K1");
    EXPECT_EQ(sale->entry().orderInput().id, "K1");
    // Both refs point to one list, so lines edited on the entry screen are those of the parked
    // bill.
    EXPECT_EQ(sale->entry().orderInput().orderItems, parked->orderItems) << "the parked list itself";
    const auto* args = std::any_cast<BillingPageArgs>(&opened.back().second);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->billId, "K1");
    EXPECT_EQ(args->orderId, "K1");

    clickButton("Back", window.navigator.top());
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<BillingListScreen>() == list; }));
    // `choose` took the menu as closed because it could not be found once Edit was clicked. On the
    // way back to the list it can be found again.
    ChoiceDialog* again = shownDialog("billActionsDialog");
    ASSERT_NE(again, nullptr) << "the menu is still there on the way back";
    again->reject();
}

TEST_F(TillScreensTest, BackFromTheBillingListLandsOnHomeAsTheOnlyScreen)
{
    const struct {
        const char* how;
        std::function<void(TestWindow&)> back;
    } ways[] = {
        {"the back arrow", [](TestWindow& w) { clickButton("Back", w.navigator.top()); }},
        {"Escape", [](TestWindow&) { pressKey(Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        // Starts each round from home, since the previous round changed the stack.
        openHome(window);
        window.navigator.push("/create_sale");
        window.navigator.push("/billing-list", std::any(OrderType::sale));
        ASSERT_EQ(window.routes(), QStringList({"/home", "/create_sale", "/billing-list"}));
        way.back(window);
        // Going back skips the sale screen in between instead of returning to it.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList({"/home"}); })) << way.how;
    }
}

TEST_F(TillScreensTest, OnTheKitchenPrinterTheTicketsEntriesCountAsPrintedOnlyOnceItTookEveryByte)
{
    QTemporaryDir settingsFolder;
    auto printers = std::make_shared<PrinterSettingsStore>(settingsFolder.filePath("printers.ini"));
    locator.replace<PrinterSettingsStore>(printers);
    // The locator outlives this test, so the store is taken out again even when an ASSERT ends the
    // test early.
    const auto noPrinters = qScopeGuard([] { locator.replace<PrinterSettingsStore>(nullptr); });
    // Saving again replaces the kitchen printer, which lets the test move from a port that refuses
    // to one that answers.
    const auto kitchenPrinterOn = [&](quint16 port) {
        printers->save(PrinterRole::kitchen,
                       {.connection = {.kind = PrinterConnectionKind::network, .host = "127.0.0.1", .port = port},
                        .paper = PaperWidth::mm58,
                        .columns = 32});
    };
    billing.addSalesBill(saleBill("K1", "5", {{.quantity = 2, .product = product("t", "Tea", 9)}}), "K1");
    kitchen.insertKot({std::make_shared<KotModel>(KotModel{.orderId = "K1", .name = "Tea", .qty = 2})});
    auto* list = openBillingList(OrderType::sale);
    const auto printTicket = [&] {
        rightClick(list->cards()[0]);
        ASSERT_TRUE(choose("billActionsDialog", "KOT"));
        ASSERT_TRUE(choose("kotDialog", "Print"));
    };

    // No printer has been saved yet, so the ticket dialog must not offer Print.
    rightClick(list->cards()[0]);
    ASSERT_TRUE(choose("billActionsDialog", "KOT"));
    ChoiceDialog* noPrinter = shownDialog("kotDialog");
    ASSERT_NE(noPrinter, nullptr);
    EXPECT_EQ(findByAccessibleName<QPushButton>("Print", noPrinter), nullptr) << "no kitchen printer is set";
    noPrinter->reject();

    // The connection is refused, so the ticket stays in the queue and its entry stays unprinted.
    kitchenPrinterOn(closedPort());
    printTicket();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.scope.printQueue().jobs().size() == 1; }));
    EXPECT_FALSE(kitchen.state()[0]->printed()) << "the printer took nothing";
    EXPECT_TRUE(documents.printed.empty()) << "no PDF";
    ASSERT_FALSE(window.noticeTexts().empty());
    EXPECT_TRUE(window.noticeTexts().back().startsWith("Kitchen ticket not printed: the printer refused"));

    // Tea is still unprinted, so the next ticket has to carry both Tea and Vada.
    kitchen.insertKot({std::make_shared<KotModel>(KotModel{.orderId = "K1", .name = "Vada", .qty = 1})});
    FakePrinter printer;
    kitchenPrinterOn(printer.port());
    printTicket();
    // getKot() is empty once both entries count as printed, which happens only after the printer
    // took the whole ticket, so the bytes can be read after this.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return kitchen.getKot().empty(); }));
    const EscPosJob ticket = readEscPos(printer.received());
    QStringList texts;
    for (const EscPosLine& line : ticket.lines)
        texts << line.text.simplified();
    EXPECT_TRUE(texts.contains("Table: 5")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Tea 2"));
    EXPECT_TRUE(texts.contains("Vada 1"));
    // One cut means one ticket: the earlier one was not sent along with it.
    EXPECT_EQ(ticket.cuts, 1);
    // The failed ticket held only Tea, which is on the new one, so keeping it queued would print
    // Tea twice.
    EXPECT_TRUE(window.scope.printQueue().jobs().empty()) << "the queued ticket held nothing this one did not";
}
