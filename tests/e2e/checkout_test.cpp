// Checkout against kestrova-server: a credit sale with a party, a cash sale and a purchase end up in
// the server's records as sent, and a Save whose reply is lost and that is pressed again stores one order.
// While the server cannot be reached, sales go to the outbox with "Send later", outlive a restart of
// the till and are stored once each, in order, once the server answers.
#include "common/locator.h"
#include "common/service_settings.h"
#include "controls/bill_card.h"
#include "controls/bill_lines_view.h"
#include "controls/type_ahead_field.h"
#include "models/input/party_input.h"
#include "models/order_report_columns.h"
#include "platform/printer_settings_store.h"
#include "platform/table_file.h"
#include "services/product_import_service.h"
#include "pages/billing_list_screen.h"
#include "pages/checkout_page.h"
#include "pages/create_sale.h"
#include "pages/home_page.h"
#include "pages/search_product_list_screen.h"
#include "services/api_v1/api_v1_service.h"
#include "services/current_shop.h"
#include "services/invoice_clash.h"
#include "services/party_service.h"
#include "state/checkout_cubit.h"
#include "stores/billing.h"
#include "stores/outbox.h"
#include "support/core/await_task.h"
#include "support/core/escpos_reader.h"
#include "support/core/fake_printer.h"
#include "support/core/manual_network_time.h"
#include "support/core/platform_recorders.h"
#include "support/core/reply_dropping_proxy.h"
#include "support/core/scripted_http_server.h"
#include "support/core/shop_products.h"
#include "support/core/shop_server.h"
#include "support/ui/find_widget.h"
#include "support/ui/timed_keys.h"
#include "support/ui/test_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using api::json;

namespace {

// Gives each test a shop with two products, a customer and a supplier, and a till whose clock is
// set by hand. A test usually parks a bill with openCheckout, fills the page with pickParty and
// chooseMode and presses Save; storedSales, history, balance and stock then read the outcome back
// from the server, not from the till.
class CheckoutEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApiV1Service().initCookiesManager();
        server.signIn();
        // Tea sells at 50 and is bought at 40, Rusk at 30 and 20, and each starts with 100 in
        // stock. The sums in the tests rest on this: 3 Tea and 1 Rusk sell for 180, and 10 Tea are
        // bought for 400.
        products["Tea"] = addProductOnServer("Tea", "50", "40");
        products["Rusk"] = addProductOnServer("Rusk", "30", "20");
        asha = addParty("Asha", "customer");
        ravi = addParty("Ravi", "supplier");
        window->navigator.pushAsOnly("/home");
        // The home screen has read the user: the shop is signed in on this till.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return window->top<HomePage>()->drawer() != nullptr; }));
    }

    QString addParty(const QString& name, const QString& type)
    {
        const api::Reply reply = awaitTask(
            PartyService().createParty({.name = name, .phoneNumber = "9876543210", .address = "Kochi", .type = type}));
        return QString::fromStdString(reply.body.at("party").at("_id").get<std::string>());
    }
    // A product without a quantity reads as -1, which no expected stock can equal.
    qint64 stock(const QString& name) { return productOnServer(name)->quantity.value_or(-1); }
    // The party's balance on the server, as the screens write it.
    QString balance(const QString& path, const QString& id)
    {
        const api::Reply reply = awaitTask(ApiV1Service().getRequest(path + id));
        return Party::fromMap(reply.body.at("data")).balanceOrZero().text();
    }
    json history(const QString& path, const QString& id)
    {
        return awaitTask(ApiV1Service().getRequest(path + id)).body.at("data");
    }

    // Parks a bill of `lines` (product name, quantity) and opens checkout for it, the time server
    // answering `minute` minutes past noon.
    OrderInputRef openCheckout(OrderType kind, std::vector<std::pair<QString, int>> lines, int minute)
    {
        auto bill = std::make_shared<OrderInput>();
        bill->orderItems = std::make_shared<std::vector<OrderItemInput>>();
        for (const auto& [name, quantity] : lines)
            bill->orderItems->push_back({quantity, products.at(name)}); // read before any test stops the server
        const QString key = QStringLiteral("bill %1").arg(minute);
        Billing& billing = window->scope.billing();
        kind == OrderType::sale ? billing.addSalesBill(*bill, key) : billing.addPurchaseBill(*bill, key);
        // Read back from the store, so that parked, which compares refs, later looks for the very
        // bill the store holds and not for the local one built above.
        const OrderInputRef parked
            = (kind == OrderType::sale ? billing.salesBilling() : billing.purchaseBilling()).value(key);
        // The invoice number is this time written as day, month, year, hour, minute and second:
        // minute 1 gives 14032026120100. Different minutes therefore give different and
        // predictable numbers.
        time.answer(QDateTime(QDate(2026, 3, 14), QTime(12, minute, 0)));
        window->navigator.push("/checkout", CheckoutPageArgs{.orderType = kind, .orderInput = parked, .billId = key});
        // The page comes first and its number later, so both are awaited. This is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(TestWindow::waitUntil([&] { return page() && !page()->invoiceNumber().isEmpty(); }));
        return parked;
    }
    bool parked(const OrderInputRef& bill)
    {
        // Searches both stores by ref and not by key, so a bill counts as parked wherever it is
        // held.
        for (const BillMap& bills : {window->scope.billing().salesBilling(), window->scope.billing().purchaseBilling()})
            for (const auto& [key, stored] : bills)
                if (stored == bill)
                    return true;
        return false;
    }

    CheckoutPage* page() const { return window->top<CheckoutPage>(); }
    // Types the start of a party's name and picks the first suggestion, as a cashier does.
    void pickParty(const QString& typed)
    {
        auto* box = findByAccessibleName<QLineEdit>("Party", page());
        box->setFocus();
        QTest::keyClicks(box, typed);
        QAbstractItemView* list = page()->findChild<TypeAheadField*>()->suggestionList();
        // The suggestions appear some time after the typing, and a click before the first row
        // exists would pick nothing.
        ASSERT_TRUE(TestWindow::waitUntil([&] { return list->isVisible() && list->model()->rowCount() > 0; }));
        // Rows of an item view are not widgets, so the click goes to the viewport at the middle of
        // the first row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    }
    void chooseMode(const QString& mode)
    {
        auto* modes = findByAccessibleName<QComboBox>("Mode of payment", page());
        modes->setCurrentIndex(modes->findText(mode));
        // Changing the index from code does not emit activated, which Qt keeps for a user's
        // choice, so it is emitted by hand for whatever listens to the cashier.
        Q_EMIT modes->activated(modes->currentIndex());
    }
    void save() { QTest::mouseClick(findByAccessibleName<QPushButton>("Save", page()), Qt::LeftButton); }
    // Save gets no answer; "Send later" then puts the sale in the outbox and the bill leaves.
    void saveUnansweredAndSendLater(const OrderInputRef& bill)
    {
        // Counted before the press, because a test may call this several times and each unanswered
        // Save must add exactly one notice to those already shown.
        const std::size_t shown = window->notices().size();
        save();
        ASSERT_TRUE(TestWindow::waitUntil([&] { return sendLater()->isVisible(); }));
        ASSERT_EQ(window->notices().size(), shown + 1);
        EXPECT_EQ(window->notices().back().first, NoticeKind::error);
        EXPECT_TRUE(parked(bill)) << "the bill stays parked until the cashier chooses";
        QTest::mouseClick(sendLater(), Qt::LeftButton);
        ASSERT_TRUE(backHome());
        EXPECT_FALSE(parked(bill));
        EXPECT_EQ(window->noticeTexts().back(),
                  "The sale is kept on this till and will be sent when the server answers");
    }
    QPushButton* sendLater() { return findByAccessibleName<QPushButton>("Send later", page()); }
    // The sales the server has stored: their invoice numbers, oldest first.
    std::vector<std::string> storedSales()
    {
        const json sales = awaitTask(ApiV1Service().getRequest("/report", {{"type", "sale"}})).body.at("sales");
        std::vector<std::string> numbers;
        for (const json& sale : sales)
            numbers.push_back(sale.at("invoiceNum").get<std::string>());
        return numbers;
    }
    void restartTill()
    {
        // The old window has to go first. Assigning straight away would build the new one while
        // the old still stands, and an AppScope asserts that no other exists. The new window reads
        // the same folder, which is how anything survives the restart.
        window.reset();
        window = std::make_unique<TestWindow>(till.path() + "/till");
    }

    bool backHome() const
    {
        return TestWindow::waitUntil([&] { return window->routes() == QStringList({"/home"}); });
    }

    ShopServer server;
    // Declared before the window, so the folder is removed only after the window that writes into
    // it has been destroyed.
    QTemporaryDir till;
    std::unique_ptr<TestWindow> window = std::make_unique<TestWindow>(till.path() + "/till");
    ManualNetworkTime& time = installRecorder<ManualNetworkTime, NetworkTime>();
    QString asha;
    QString ravi;
    std::map<QString, ProductRef> products;
};

} // namespace

TEST_F(CheckoutEndToEnd, ACreditSaleACashSaleAndAPurchaseAreInTheServersRecords)
{
    // The total is 3 × 50 + 1 × 30 = 180, which is looked for below both in the order and in the
    // customer's balance.
    const OrderInputRef credit = openCheckout(OrderType::sale, {{"Tea", 3}, {"Rusk", 1}}, 1);
    pickParty("As");
    chooseMode("Credit");
    save();
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(credit));
    EXPECT_EQ(window->noticeTexts(), std::vector<QString>{"Order was created successfully"});

    // No party is picked for this sale, so it must not turn up in the customer's credit history.
    const OrderInputRef cash = openCheckout(OrderType::sale, {{"Rusk", 2}}, 2);
    chooseMode("Cash");
    save();
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(cash));

    const OrderInputRef purchase = openCheckout(OrderType::purchase, {{"Tea", 10}}, 3);
    pickParty("Ra");
    chooseMode("Credit");
    save();
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(purchase));

    const json sales = history("/sales/credit-history/", asha);
    ASSERT_EQ(sales.size(), 1u) << "the cash sale has no party";
    EXPECT_EQ(sales[0]["invoiceNum"], "14032026120100");
    EXPECT_EQ(sales[0]["modeOfPayment"], "Credit");
    EXPECT_EQ(sales[0]["total"], 3 * 50 + 30);
    EXPECT_EQ(sales[0]["orderItems"].size(), 2u);
    const json purchases = history("/purchase/credit-history/", ravi);
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0]["invoiceNum"], "14032026120300");
    EXPECT_EQ(purchases[0]["total"], 10 * 40);

    // Only the credit sale counts here: the cash sale of 60 has no party whose balance it could
    // move. The supplier's balance rises by the buying price, 10 × 40 = 400.
    EXPECT_EQ(balance("/party/sale/credit/", asha), "180");
    EXPECT_EQ(balance("/party/purchase/credit/", ravi), "400");
    // Sales lower the stock and the purchase raises it: Tea ends at 107 and Rusk at 97.
    EXPECT_EQ(stock("Tea"), 100 - 3 + 10);
    EXPECT_EQ(stock("Rusk"), 100 - 1 - 2);
}

TEST_F(CheckoutEndToEnd, ThePartysGstinNamesThePlaceOfSupplyAndAMistypedBuyerGstinIsStoredAsTyped)
{
    const api::Reply created = awaitTask(PartyService().createParty(
        {.name = "Kaveri Traders", .phoneNumber = "9876543211", .address = "Bengaluru", .type = "customer",
         .gstin = "29AAGCB7383J1Z4"}));
    const QString kaveri = QString::fromStdString(created.body.at("party").at("_id").get<std::string>());

    openCheckout(OrderType::sale, {{"Tea", 2}}, 5);
    pickParty("Kav");
    QTest::mouseClick(findByAccessibleName<QAbstractButton>("Bill to: ", page()), Qt::LeftButton);
    // The first two digits of a GSTIN are the state code, so 29 selects Karnataka without the
    // cashier choosing it.
    EXPECT_EQ(findByAccessibleName<QComboBox>("Place of supply", page())->currentText(), "29 - Karnataka");
    chooseMode("Credit");
    save();
    ASSERT_TRUE(backHome());
    const json sales = history("/sales/credit-history/", kaveri);
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0]["placeOfSupply"], "29");

    openCheckout(OrderType::sale, {{"Rusk", 1}}, 6);
    QTest::mouseClick(findByAccessibleName<QAbstractButton>("Bill to: ", page()), Qt::LeftButton);
    auto* gstin = findByAccessibleName<QLineEdit>("GSTIN", page());
    // The last character is a check character, and here it does not fit the rest. That only brings
    // up a hint: the leading 24 still selects the state, and the sale is saved with the number as
    // typed.
    QTest::keyClicks(gstin, "24AAACC1206D1ZZ");
    EXPECT_EQ(gstin->accessibleDescription(),
              "Check the GSTIN: its last character does not match the others; a character may be mistyped");
    EXPECT_EQ(findByAccessibleName<QComboBox>("Place of supply", page())->currentText(), "24 - Gujarat");
    chooseMode("Cash");
    save();
    ASSERT_TRUE(backHome());
    const json report = awaitTask(ApiV1Service().getRequest("/report", {{"type", "sale"}})).body.at("sales");
    ASSERT_EQ(report.size(), 2u);
    // The two sales are told apart by invoice number, so the check does not depend on the order in
    // which the report lists them.
    const json& cash = report[0]["invoiceNum"] == "14032026120600" ? report[0] : report[1];
    EXPECT_EQ(cash["gst"], "24AAACC1206D1ZZ");
    EXPECT_EQ(cash["placeOfSupply"], "24");
}

TEST_F(CheckoutEndToEnd, ASaveWhoseReplyIsLostIsStoredOnceWhenSavedAgain)
{
    const OrderInputRef bill = openCheckout(OrderType::sale, {{"Tea", 2}}, 5);
    pickParty("As");
    chooseMode("Credit");

    // The proxy passes requests on to the server and drops the replies, so the order is stored
    // while the till sees a failure.
    ReplyDroppingProxy proxy(QUrl(server.rootUrl()).port());
    settings::setApiRootUrl(proxy.rootUrl());
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window->notices().empty(); }));
    EXPECT_EQ(window->notices().size(), 1u);
    EXPECT_EQ(window->notices()[0].first, NoticeKind::error);
    // Save showing again means that the page has finished with the failed attempt and can take a
    // second press.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return findByAccessibleName<QPushButton>("Save", page())->isVisible(); }));
    EXPECT_TRUE(parked(bill)) << "a failed Save keeps the bill";
    EXPECT_EQ(findByAccessibleName<QComboBox>("Mode of payment", page())->currentText(), "Credit");
    ASSERT_FALSE(proxy.forwarded().isEmpty());

    // From here on the till talks to the server directly again, so the second Save gets its reply.
    settings::setApiRootUrl(server.rootUrl());
    EXPECT_EQ(stock("Tea"), 98) << "the order was stored, only its reply was lost";
    time.answer(QDateTime(QDate(2026, 3, 14), QTime(12, 6, 0))); // the clock moved on: the bill keeps its number
    save();
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(bill));

    const json sales = history("/sales/credit-history/", asha);
    ASSERT_EQ(sales.size(), 1u) << "exactly one order";
    EXPECT_EQ(sales[0]["invoiceNum"], "14032026120500");
    // Goes through every copy the proxy passed on, as the same request may have been sent more
    // than once; none may carry another number.
    for (const auto& copy : proxy.forwarded())
        EXPECT_EQ(json::parse(copy.body.toStdString())["invoiceNum"], "14032026120500");
    // A second order would have left 96 in stock and a balance of 200 instead of 98 and 100.
    EXPECT_EQ(stock("Tea"), 98) << "stock lowered once";
    EXPECT_EQ(balance("/party/sale/credit/", asha), "100") << "balance raised once";
}

TEST_F(CheckoutEndToEnd, TheRoadOfASaleFromSaleEntryThroughTheBillingListToSave)
{
    window->navigator.push("/create_sale");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window->top<CreateSale>() != nullptr; }));
    QTest::mouseClick(findByAccessibleName<QPushButton>("Add manually", window->navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window->top<SearchProductListScreen>() != nullptr; }));
    const ProductRef tea = productOnServer("Tea");
    // Closes the search with a result in which the same product is picked twice. The entry shows
    // one card for it, and the stock of 98 at the end proves that the card counted two.
    window->top<SearchProductListScreen>()->closeScreen(std::any(ProductList{tea, tea}));
    ASSERT_TRUE(TestWindow::waitUntil([&] {
        auto* sale = window->top<CreateSale>();
        return sale && sale->linesView()->cards().size() == 1;
    }));
    QTest::mouseClick(findByAccessibleName<QPushButton>("Continue", window->navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window->top<BillingListScreen>() != nullptr; }));
    ASSERT_EQ(window->top<BillingListScreen>()->cards().size(), 1u);

    // Set before the card is clicked, because the checkout page that opens takes its invoice
    // number from this time.
    time.answer(QDateTime(QDate(2026, 3, 14), QTime(12, 9, 0)));
    QTest::mouseClick(window->top<BillingListScreen>()->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return page() && !page()->invoiceNumber().isEmpty(); }));
    chooseMode("Cash");
    save();
    ASSERT_TRUE(backHome());
    EXPECT_EQ(window->noticeTexts(), std::vector<QString>{"Order was created successfully"});
    // The test never learns the key under which the entry screen parked this bill, so it checks
    // that the whole store is empty.
    EXPECT_TRUE(window->scope.billing().salesBilling().empty());
    EXPECT_EQ(stock("Tea"), 98);
}

TEST_F(CheckoutEndToEnd, SalesSentLaterOutliveARestartAndAreStoredOnceEachInOrderWhenTheServerAnswers)
{
    // An open table is parked beside the sales. It has to come through the restart and the sending
    // untouched, because it was never checked out.
    Billing& billing = window->scope.billing();
    OrderInput table;
    table.orderItems = std::make_shared<std::vector<OrderItemInput>>(1, OrderItemInput{2, products.at("Rusk")});
    table.tableNo = "7";
    billing.addSalesBill(table, "open table");

    const OrderInputRef credit = openCheckout(OrderType::sale, {{"Tea", 2}}, 1);
    pickParty("As");
    chooseMode("Credit");
    settings::setApiRootUrl(refusingRootUrl()); // the server cannot be reached from here on
    saveUnansweredAndSendLater(credit);
    // These three are made up wholly without the server: the products were read in SetUp, and the
    // time comes from the clock set by hand.
    for (int minute : {2, 3, 4}) {
        const OrderInputRef cash = openCheckout(OrderType::sale, {{"Rusk", 1}, {"Tea", 1}}, minute);
        chooseMode("Cash");
        saveUnansweredAndSendLater(cash);
    }
    EXPECT_EQ(window->scope.outbox().waitingCount(), 4);
    EXPECT_NE(findByAccessibleName<QPushButton>("4 waiting", window->top<HomePage>()), nullptr);

    // The address still refuses connections here, so the count after the restart can come only
    // from the disk.
    restartTill();
    ASSERT_EQ(window->scope.outbox().waitingCount(), 4) << "the waiting sales outlive the till";
    const OrderInputRef back = window->scope.billing().salesBilling().value("open table");
    ASSERT_NE(back, nullptr) << "the open table is back";
    EXPECT_EQ(back->tableNo, "7");
    EXPECT_EQ(back->orderItems->at(0).quantity, 2);
    // The server is reachable again before the shop signs in. The empty list below therefore shows
    // that the sender waits for the sign-in, and not merely that it had no connection.
    settings::setApiRootUrl(server.rootUrl());
    EXPECT_TRUE(storedSales().empty()) << "nothing is sent before the shop has signed in";

    // The sign-in signal makes the outbox open the shop's entries and the sender resume, as
    // AppScope connected them.
    window->navigator.pushAsOnly("/home"); // reads the user: the shop is signed in
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window->scope.outbox().entries().empty(); }));
    // The restarted window has shown nothing else: four sales sent give a single notice, not one
    // each.
    EXPECT_TRUE(TestWindow::waitUntil(
        [&] { return window->noticeTexts() == std::vector<QString>{"The waiting sales have all been sent"}; }));
    // The credit sale was queued first and the cash sales after it, and the server must hold them
    // in that order.
    EXPECT_EQ(storedSales(),
              (std::vector<std::string>{"14032026120100", "14032026120200", "14032026120300", "14032026120400"}));
    // Tea falls by 2 for the credit sale and by 1 for each of the three cash sales, to 95. Rusk
    // falls by 3 to 97: the 2 on the open table do not count, since that bill has not been sold.
    EXPECT_EQ(stock("Tea"), 100 - 2 - 3);
    EXPECT_EQ(stock("Rusk"), 100 - 3);
    EXPECT_EQ(balance("/party/sale/credit/", asha), "100");
    EXPECT_TRUE(window->scope.billing().salesBilling().contains("open table"));
}

TEST_F(CheckoutEndToEnd, AWaitingSaleWhoseReplyIsLostWhileSendingIsStoredOnce)
{
    const OrderInputRef cash = openCheckout(OrderType::sale, {{"Tea", 1}}, 8);
    chooseMode("Cash");
    // Refused connections bring the sale into the outbox without any copy having reached the
    // server.
    settings::setApiRootUrl(refusingRootUrl());
    saveUnansweredAndSendLater(cash);

    ReplyDroppingProxy proxy(QUrl(server.rootUrl()).port());
    settings::setApiRootUrl(proxy.rootUrl());
    // Announces the sign-in without opening the home screen. The sender resumes on this signal,
    // and its request now goes through the proxy.
    locator.get<CurrentShop>().signedIn(server.shop().email);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !proxy.forwarded().isEmpty(); }));
    // Without this wait the next check could pass too early, while the outcome of the request was
    // still unread.
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(window->scope.outbox().waitingCount(), 1) << "no answer: still waiting";

    settings::setApiRootUrl(server.rootUrl());
    EXPECT_EQ(storedSales(), std::vector<std::string>{"14032026120800"}) << "stored, only its reply was lost";
    // Nothing is pressed here: the sender repeats the request by itself, and the server's reply
    // lets the entry leave the outbox.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window->scope.outbox().entries().empty(); }));
    EXPECT_EQ(storedSales(), std::vector<std::string>{"14032026120800"}) << "stored once";
    EXPECT_EQ(stock("Tea"), 99);
    // The repeats share one idempotency key, by which the server can tell a repeat from a new
    // sale.
    for (const auto& copy : proxy.forwarded())
        EXPECT_EQ(copy.headers.value("idempotency-key"), proxy.forwarded()[0].headers.value("idempotency-key"));
}

TEST_F(CheckoutEndToEnd, PaiseOfAPriceReachTheOrderTheReportTheHistoryAndTheBalanceExactly)
{
    // Three at 10.50 make 31.5, an amount with paise, which is followed from the page to the
    // stored order, the report and the balance.
    products["Samosa"] = addProductOnServer("Samosa", "10.50", "8");
    openCheckout(OrderType::sale, {{"Samosa", 3}}, 7);
    QStringList shown;
    for (auto* label : page()->findChildren<QLabel*>())
        shown << label->text();
    EXPECT_EQ(shown.count("₹ 31.5"), 2) << "the title bar and the Grand Total: " << shown.join(" | ").toStdString();
    pickParty("As");
    chooseMode("Credit");
    save();
    ASSERT_TRUE(backHome());

    const json sales = history("/sales/credit-history/", asha);
    ASSERT_EQ(sales.size(), 1u);
    // Compares the JSON text and not the number, so a rounding error such as 31.499999999999996
    // could not slip through.
    EXPECT_EQ(sales[0]["total"].dump(), "31.5");
    EXPECT_EQ(sales[0]["orderItems"][0]["price"].dump(), "10.5");
    const Order stored = Order::fromMap(sales[0]);
    EXPECT_EQ(stored.total.text(), "31.5");
    EXPECT_EQ((stored.orderItems.at(0).price * stored.orderItems.at(0).quantity).text(), "31.5")
        << "the order's total is the sum of its lines";

    const json report = awaitTask(ApiV1Service().getRequest("/report", {{"type", "sale"}})).body.at("sales");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0]["total"].dump(), "31.5");
    const ReportColumns columns = itemSPRows(readOrderList(report), OrderType::sale);
    // The last row is the grand total and the one above it belongs to the sale. With a single sale
    // in the report both show 31.5.
    EXPECT_EQ(columns.cell(columns.rowCount() - 2, totalColumn), "31.5");
    EXPECT_EQ(columns.cell(columns.rowCount() - 1, totalColumn), "31.5") << "the report's grand total";

    EXPECT_EQ(balance("/party/sale/credit/", asha), "31.5") << "the credit sale moves the balance by its exact total";
    EXPECT_EQ(stock("Samosa"), 97);
}

TEST_F(CheckoutEndToEnd, TwoTillsSavingOneInvoiceNumberBothStoreTheirSalesTheSecondUnderAFreshNumber)
{
    // The other till of the shop saves its own bill under the number this till is about to use.
    auto otherBill = std::make_shared<OrderInput>();
    otherBill->orderItems = std::make_shared<std::vector<OrderItemInput>>(1, OrderItemInput{1, products.at("Rusk")});
    otherBill->modeOfPayment = "Cash";
    // A second cubit plays the other till. It is not tied to this window, so its sale leaves no
    // notice here and the single notice expected below belongs to this till.
    CheckoutCubit otherTill;
    awaitTask(otherTill.createSalesOrder(otherBill, "14032026121000"));
    ASSERT_TRUE(std::holds_alternative<CheckoutSuccess>(otherTill.state()));

    // Minute 10 gives 14032026121000, the number the other till has just used.
    const OrderInputRef bill = openCheckout(OrderType::sale, {{"Tea", 2}}, 10); // the same second
    ASSERT_EQ(page()->invoiceNumber(), "14032026121000");
    chooseMode("Cash");
    save();
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(bill));
    // One press of Save is enough: the clash is settled by moving to the next number, from
    // 14032026121000 to 14032026121001, and the cashier sees one notice that names both.
    EXPECT_EQ(window->noticeTexts(),
              std::vector<QString>{renumberedNotice(OrderType::sale, "14032026121000", "14032026121001")});
    EXPECT_EQ(storedSales(), (std::vector<std::string>{"14032026121000", "14032026121001"}));
    // Both sales count, each against its own product: 2 Tea from this till and 1 Rusk from the
    // other.
    EXPECT_EQ(stock("Tea"), 98);
    EXPECT_EQ(stock("Rusk"), 99);
}

TEST_F(CheckoutEndToEnd, ABillEditedAfterItsReplyWasLostIsStoredAsFirstSentNeverRenumbered)
{
    const OrderInputRef bill = openCheckout(OrderType::sale, {{"Tea", 2}}, 11);
    pickParty("As");
    chooseMode("Credit");
    ReplyDroppingProxy proxy(QUrl(server.rootUrl()).port());
    settings::setApiRootUrl(proxy.rootUrl());
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return findByAccessibleName<QPushButton>("Save", page())->isVisible(); }));
    ASSERT_EQ(window->notices().size(), 1u);
    settings::setApiRootUrl(server.rootUrl());
    // Makes sure that the first copy is on the server before the bill is edited; otherwise the
    // second Save would simply be the first to arrive.
    EXPECT_EQ(storedSales(), std::vector<std::string>{"14032026121100"}) << "stored; only its reply was lost";

    chooseMode("Cash"); // edited: a new body under a new key, the same number
    save();
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(bill));
    ASSERT_EQ(window->notices().size(), 2u);
    // The number is taken here as well, but by this very bill. A fresh number would store the sale
    // twice, so the till keeps what the server has and tells the cashier that the edit was not
    // saved.
    EXPECT_EQ(
        window->notices()[1],
        std::make_pair(NoticeKind::info, QString("This sale was stored as first sent; later changes were not saved")));
    EXPECT_EQ(storedSales(), std::vector<std::string>{"14032026121100"}) << "stored once, under its own number";
    const json sales = history("/sales/credit-history/", asha);
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0]["modeOfPayment"], "Credit") << "as first sent";
    // Both figures are those of one sale of 2 Tea: 98 left and a balance of 100, which the later
    // change to cash does not undo.
    EXPECT_EQ(stock("Tea"), 98);
    EXPECT_EQ(balance("/party/sale/credit/", asha), "100");
}

TEST_F(CheckoutEndToEnd, ASaveSentLaterWhileItsRequestRunsOnIsStoredOnceWhicheverLandsFirst)
{
    // Shortened so that "Send later" appears soon while the request is still running. The delay is
    // shared by all checkout pages, so the guard puts the default back even when an ASSERT leaves
    // the test early.
    CheckoutPage::setSendLaterDelay(std::chrono::milliseconds(300));
    const auto restore = qScopeGuard([] { CheckoutPage::setSendLaterDelay(CheckoutPage::defaultSendLaterDelay); });
    const OrderInputRef bill = openCheckout(OrderType::sale, {{"Tea", 3}}, 12);
    chooseMode("Cash");
    ReplyDroppingProxy proxy(QUrl(server.rootUrl()).port());
    proxy.hold(); // the Save reaches a slow road and lands late
    settings::setApiRootUrl(proxy.rootUrl());
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return sendLater()->isVisible(); }));
    // Changed while the first request is still held in the proxy: the outbox's copy goes straight
    // to the server and overtakes it.
    settings::setApiRootUrl(server.rootUrl());
    QTest::mouseClick(sendLater(), Qt::LeftButton);
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(bill));

    ASSERT_TRUE(TestWindow::waitUntil([&] { return window->scope.outbox().entries().empty(); }));
    EXPECT_EQ(storedSales(), std::vector<std::string>{"14032026121200"}) << "the outbox's copy landed first";
    proxy.release(); // then the first request lands: answered with the first reply, nothing stored again
    // Waits until the late request has really gone through the proxy, since the checks below would
    // otherwise say nothing about it.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return proxy.forwarded().size() == 1; }));
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_EQ(storedSales(), std::vector<std::string>{"14032026121200"});
    // One sale of 3 leaves 97; had both copies been stored, it would be 94.
    EXPECT_EQ(stock("Tea"), 97);
}

TEST_F(CheckoutEndToEnd, ACashSalesReceiptPrintsWithTheDrawerAndOneThePrinterMissedPrintsOnceFromHome)
{
    auto printer = std::make_unique<FakePrinter>();
    // Kept for later: the printer that is switched on again must listen on the port written in the
    // settings.
    const quint16 port = printer->port();
    QTemporaryDir settingsFolder;
    auto printers = std::make_shared<PrinterSettingsStore>(settingsFolder.filePath("printers.ini"));
    printers->save(PrinterRole::receipt,
                   {.connection = {.kind = PrinterConnectionKind::network, .host = "127.0.0.1", .port = port},
                    .openDrawerOnCash = true});
    locator.replace<PrinterSettingsStore>(printers);
    // The locator outlives this test, so the store is taken out again at the end and later tests
    // do not print to this address.
    const auto noPrinters = qScopeGuard([] { locator.replace<PrinterSettingsStore>(nullptr); });
    // Captures the printer variable by reference and so reads whichever printer stands at the time
    // of the call. It must not be called between the reset and the new printer below, when the
    // pointer is null.
    const auto printedText = [&] {
        QStringList texts;
        for (const EscPosLine& line : readEscPos(printer->received()).lines)
            texts << line.text;
        return texts.join('\n');
    };

    openCheckout(OrderType::sale, {{"Tea", 2}, {"Rusk", 1}}, 1);
    chooseMode("Cash");
    save();
    ASSERT_TRUE(backHome());
    // The cut comes at the end of a receipt, so waiting for it means that the text above it has
    // arrived.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return readEscPos(printer->received()).cuts == 1; }));
    const EscPosJob cash = readEscPos(printer->received());
    EXPECT_TRUE(cash.error.isEmpty()) << cash.error.toStdString();
    // The total is 2 × 50 + 30 = 130.
    for (const char* shown : {"Invoice 14032026120100", "Tea", "Rusk", "Grand Total", "130"})
        EXPECT_TRUE(printedText().contains(shown)) << shown << " in\n" << printedText().toStdString();
    // The settings open the drawer on cash, and this sale was paid in cash.
    EXPECT_EQ(cash.drawerPulses, 1);

    printer.reset(); // switched off
    openCheckout(OrderType::sale, {{"Rusk", 2}}, 2);
    // Not a cash sale, so that the reprint below can show that the drawer stays shut.
    chooseMode("UPI");
    save();
    ASSERT_TRUE(backHome());
    const QString missed = "Receipt not printed: the printer refused the connection (is it on?)";
    ASSERT_TRUE(TestWindow::waitUntil([&] {
        // Searched for anywhere in the list, because the notice of the stored sale may come before
        // or after that of the printer.
        const auto texts = window->noticeTexts();
        return std::find(texts.begin(), texts.end(), missed) != texts.end();
    }));
    EXPECT_EQ(storedSales().size(), 2u) << "the sale is stored whatever the printer does";

    restartTill(); // the job waits on disk
    window->navigator.pushAsOnly("/home");
    QPushButton* notPrinted = nullptr;
    ASSERT_TRUE(TestWindow::waitUntil([&] {
        // The button is kept in a variable of the test, as it is needed twice: to open the list,
        // and later to see that it disappears once no job is left.
        for (auto* button : window->navigator.top()->findChildren<QPushButton*>())
            if (button->isVisible() && button->accessibleName() == "1 not printed")
                notPrinted = button;
        return notPrinted != nullptr;
    }));
    printer = std::make_unique<FakePrinter>(FakePrinter::Manner::records, port); // on again
    QTest::mouseClick(notPrinted, Qt::LeftButton);
    QDialog* list = nullptr;
    // The assignment inside the condition is intended: it keeps the dialog found by the last poll
    // for the lines below.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return (list = findWindow<QDialog>("unprintedJobsDialog")) != nullptr; }));
    auto* again = findByAccessibleName<QPushButton>("Print again", list);
    ASSERT_NE(again, nullptr);
    QTest::mouseClick(again, Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !notPrinted->isVisible(); }));
    const EscPosJob reprinted = readEscPos(printer->received());
    // The new printer starts with an empty record, so a single cut means that only the missed
    // receipt came out and the first one was not repeated.
    EXPECT_EQ(reprinted.cuts, 1) << "printed once";
    EXPECT_TRUE(printedText().contains("Invoice 14032026120200"));
    EXPECT_EQ(reprinted.drawerPulses, 0) << "a UPI sale";
    EXPECT_EQ(window->noticeTexts().back(), "Receipt printed");
}

TEST_F(CheckoutEndToEnd, AnImportedProductsBarcodeScannedTwiceOnTheSaleEntryIsOneLineOfTwo)
{
    const ImportReply imported = awaitTask(importProducts(planImport(readTableFile(":/assets/samples/products.csv")), {}));
    // Without an added product the scans below would find nothing, so the test stops here instead
    // of failing later in a less clear place.
    ASSERT_GT(imported.added, 0);
    window->navigator.push("/create_sale");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window->top<CreateSale>() != nullptr; }));
    auto* sale = window->top<CreateSale>();
    // Writes each line as name × quantity, so that one comparison covers the number of lines, the
    // product and the count.
    const auto lines = [&] {
        QStringList shown;
        for (const OrderItemInput& line : sale->entry().lines())
            shown << QStringLiteral("%1 × %2").arg(line.product->name.value_or("")).arg(line.quantity);
        return shown;
    };
    TimedKeys keys;
    // The scan goes to the sale screen itself and not to a text box.
    keys.scan("8901000000011", sale);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return lines() == QStringList{"Masala Tea 250 g × 1"}; }))
        << lines().join(", ").toStdString();
    // Sent only after the first scan has become a line. The second must raise that line to 2; a
    // second line of 1 would make the comparison fail.
    keys.scan("8901000000011", sale);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return lines() == QStringList{"Masala Tea 250 g × 2"}; }))
        << lines().join(", ").toStdString();
}
