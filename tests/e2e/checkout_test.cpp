// Checkout against kestrova-server: a credit sale with a party, a cash sale and a purchase end up in
// the server's records as sent, and a Save whose reply is lost and that is pressed again stores one order.
#include "controls/bill_card.h"
#include "controls/bill_lines_view.h"
#include "controls/type_ahead_field.h"
#include "models/input/party_input.h"
#include "pages/billing_list_screen.h"
#include "pages/checkout_page.h"
#include "pages/create_sale.h"
#include "pages/search_product_list_screen.h"
#include "services/api_v1/api_v1_service.h"
#include "services/party_service.h"
#include "services/service_settings.h"
#include "stores/billing.h"
#include "support/core/await_task.h"
#include "support/core/manual_network_time.h"
#include "support/core/platform_recorders.h"
#include "support/core/reply_dropping_proxy.h"
#include "support/core/shop_products.h"
#include "support/core/shop_server.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using api::json;

namespace {

class CheckoutEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApiV1Service().initCookiesManager();
        server.signIn();
        addProductOnServer("Tea", "50", "40");
        addProductOnServer("Rusk", "30", "20");
        asha = addParty("Asha", "customer");
        ravi = addParty("Ravi", "supplier");
        window.navigator.pushAsOnly("/home");
    }

    QString addParty(const QString& name, const QString& type)
    {
        const api::Reply reply = awaitTask(
            PartyService().createParty({.name = name, .phoneNumber = "9876543210", .address = "Kochi", .type = type}));
        return QString::fromStdString(reply.body.at("party").at("_id").get<std::string>());
    }
    qint64 stock(const QString& name) { return productOnServer(name)->quantity.value_or(-1); }
    qint64 balance(const QString& path, const QString& id)
    {
        const api::Reply reply = awaitTask(ApiV1Service().getRequest(path + id));
        return Party::fromMap(reply.body.at("data")).balanceOrZero();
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
            bill->orderItems->push_back({quantity, productOnServer(name)});
        const QString key = QStringLiteral("bill %1").arg(minute);
        Billing& billing = window.scope.billing();
        kind == OrderType::sale ? billing.addSalesBill(*bill, key) : billing.addPurchaseBill(*bill, key);
        const OrderInputRef parked
            = (kind == OrderType::sale ? billing.salesBilling() : billing.purchaseBilling()).value(key);
        time.answer(QDateTime(QDate(2026, 3, 14), QTime(12, minute, 0)));
        window.navigator.push("/checkout", CheckoutPageArgs{.orderType = kind, .orderInput = parked, .billId = key});
        EXPECT_TRUE(TestWindow::waitUntil([&] { return page() && !page()->invoiceNumber().isEmpty(); }));
        return parked;
    }
    bool parked(const OrderInputRef& bill)
    {
        for (const BillMap& bills : {window.scope.billing().salesBilling(), window.scope.billing().purchaseBilling()})
            for (const auto& [key, stored] : bills)
                if (stored == bill)
                    return true;
        return false;
    }

    CheckoutPage* page() const { return window.top<CheckoutPage>(); }
    // Types the start of a party's name and picks the first suggestion, as a cashier does.
    void pickParty(const QString& typed)
    {
        auto* box = findByAccessibleName<QLineEdit>("Party", page());
        box->setFocus();
        QTest::keyClicks(box, typed);
        QAbstractItemView* list = page()->findChild<TypeAheadField*>()->completer()->popup();
        ASSERT_TRUE(TestWindow::waitUntil([&] { return list->isVisible() && list->model()->rowCount() > 0; }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    }
    void chooseMode(const QString& mode)
    {
        auto* modes = findByAccessibleName<QComboBox>("Mode of payment", page());
        modes->setCurrentIndex(modes->findText(mode));
        Q_EMIT modes->activated(modes->currentIndex());
    }
    void save() { QTest::mouseClick(findByAccessibleName<QPushButton>("Save", page()), Qt::LeftButton); }
    bool backHome() const
    {
        return TestWindow::waitUntil([&] { return window.routes() == QStringList({"/home"}); });
    }

    ShopServer server;
    TestWindow window;
    ManualNetworkTime& time = installRecorder<ManualNetworkTime, NetworkTime>();
    QString asha;
    QString ravi;
};

} // namespace

TEST_F(CheckoutEndToEnd, ACreditSaleACashSaleAndAPurchaseAreInTheServersRecords)
{
    const OrderInputRef credit = openCheckout(OrderType::sale, {{"Tea", 3}, {"Rusk", 1}}, 1);
    pickParty("As");
    chooseMode("Credit");
    save();
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(credit));
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Order was created successfully"});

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

    EXPECT_EQ(balance("/party/sale/credit/", asha), 180);
    EXPECT_EQ(balance("/party/purchase/credit/", ravi), 400);
    EXPECT_EQ(stock("Tea"), 100 - 3 + 10);
    EXPECT_EQ(stock("Rusk"), 100 - 1 - 2);
}

TEST_F(CheckoutEndToEnd, ASaveWhoseReplyIsLostIsStoredOnceWhenSavedAgain)
{
    const OrderInputRef bill = openCheckout(OrderType::sale, {{"Tea", 2}}, 5);
    pickParty("As");
    chooseMode("Credit");

    ReplyDroppingProxy proxy(QUrl(server.rootUrl()).port());
    settings::setApiRootUrl(proxy.rootUrl());
    save();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.notices().size(), 1u);
    EXPECT_EQ(window.notices()[0].first, NoticeKind::error);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return findByAccessibleName<QPushButton>("Save", page())->isVisible(); }));
    EXPECT_TRUE(parked(bill)) << "a failed Save keeps the bill";
    EXPECT_EQ(findByAccessibleName<QComboBox>("Mode of payment", page())->currentText(), "Credit");
    ASSERT_FALSE(proxy.forwarded().isEmpty());

    settings::setApiRootUrl(server.rootUrl());
    EXPECT_EQ(stock("Tea"), 98) << "the order was stored, only its reply was lost";
    time.answer(QDateTime(QDate(2026, 3, 14), QTime(12, 6, 0))); // the clock moved on: the bill keeps its number
    save();
    ASSERT_TRUE(backHome());
    EXPECT_FALSE(parked(bill));

    const json sales = history("/sales/credit-history/", asha);
    ASSERT_EQ(sales.size(), 1u) << "exactly one order";
    EXPECT_EQ(sales[0]["invoiceNum"], "14032026120500");
    for (const auto& copy : proxy.forwarded())
        EXPECT_EQ(json::parse(copy.body.toStdString())["invoiceNum"], "14032026120500");
    EXPECT_EQ(stock("Tea"), 98) << "stock lowered once";
    EXPECT_EQ(balance("/party/sale/credit/", asha), 100) << "balance raised once";
}

TEST_F(CheckoutEndToEnd, TheRoadOfASaleFromSaleEntryThroughTheBillingListToSave)
{
    window.navigator.push("/create_sale");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<CreateSale>() != nullptr; }));
    QTest::mouseClick(findByAccessibleName<QPushButton>("Add manually", window.navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<SearchProductListScreen>() != nullptr; }));
    const ProductRef tea = productOnServer("Tea");
    window.top<SearchProductListScreen>()->closeScreen(std::any(ProductList{tea, tea}));
    ASSERT_TRUE(TestWindow::waitUntil([&] {
        auto* sale = window.top<CreateSale>();
        return sale && sale->linesView()->cards().size() == 1;
    }));
    QTest::mouseClick(findByAccessibleName<QPushButton>("Continue", window.navigator.top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.top<BillingListScreen>() != nullptr; }));
    ASSERT_EQ(window.top<BillingListScreen>()->cards().size(), 1u);

    time.answer(QDateTime(QDate(2026, 3, 14), QTime(12, 9, 0)));
    QTest::mouseClick(window.top<BillingListScreen>()->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return page() && !page()->invoiceNumber().isEmpty(); }));
    chooseMode("Cash");
    save();
    ASSERT_TRUE(backHome());
    EXPECT_EQ(window.noticeTexts(), std::vector<QString>{"Order was created successfully"});
    EXPECT_TRUE(window.scope.billing().salesBilling().empty());
    EXPECT_EQ(stock("Tea"), 98);
}
