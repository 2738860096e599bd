/*
 * Places three online orders through the API as a customer would, then accepts one and rejects
 * another on the shop's screen. The screen driver supplies the waiting checks on the cards, and
 * the order history read from the server confirms that each choice was stored. Card positions
 * shift as orders leave the filtered list, so the order of the steps matters.
 */
#include "services/api_v1/api_v1_service.h"
#include "services/order_services.h"
#include "support/core/await_task.h"
#include "support/core/shop_products.h"
#include "support/core/shop_server.h"
#include "support/ui/online_order_driver.h"

#include <QToolButton>
#include <gtest/gtest.h>

using api::json;

namespace {

// A signed-in shop on a real server with two products, and the home screen.
class OnlineOrderEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApiV1Service().initCookiesManager();
        server.signIn();
        tea = addProduct("Tea", "50");
        rusk = addProduct("Rusk", "30");
        window.navigator.pushAsOnly("/home");
    }

    // Returns the new product's id, or an empty string if the product came back without one.
    static QString addProduct(const QString& name, const QString& price)
    {
        return addProductOnServer(name, price, price)->id.value_or(QString());
    }
    // Places an order as a customer does online; returns its id.
    QString place(std::vector<std::pair<QString, int>> lines)
    {
        // Starting from an explicit array keeps an empty list of lines an empty array instead of
        // null.
        json items = json::array();
        for (const auto& [productId, quantity] : lines)
            items.push_back(json{{"productId", productId.toStdString()}, {"quantity", quantity}});
        // The body carries no prices, so the amounts on the cards do not come from the customer.
        const json body{{"consumer", "c1"},
                        {"addresses", json{{"name", "Asha"}, {"city", "Kochi"}, {"phoneNumber", 9876543210}}},
                        {"items", items}};
        const api::Reply reply = awaitTask(ApiV1Service().postRequest("/myorders/new", body));
        return QString::fromStdString(reply.body.at("order").at("_id").get<std::string>());
    }
    // The two fallbacks tell failures apart: "-" is an order without a status, "missing" an order
    // absent from the history.
    QString statusOnServer(const QString& id)
    {
        for (const OnlineOrder& order : awaitTask(OrderServices().orderHistory()))
            if (order.id == id)
                return online_order::status(order).value_or("-");
        return "missing";
    }

    ShopServer server;
    TestWindow window;
    // Refers to the window, so it has to be declared after it.
    OnlineOrderDriver screen{window};
    QString tea;
    QString rusk;
};

} // namespace

TEST_F(OnlineOrderEndToEnd, PlacedOrdersShowNewestFirstAndAcceptAndRejectReachTheServer)
{
    const QString first = place({{tea, 2}});
    const QString second = place({{rusk, 1}});
    const QString third = place({{tea, 2}, {rusk, 1}});

    ASSERT_TRUE(
        TestWindow::waitUntil([&] { return findByAccessibleName<QAbstractButton>("Online Orders") != nullptr; }));
    QTest::mouseClick(findByAccessibleName<QAbstractButton>("Online Orders"), Qt::LeftButton);
    ASSERT_TRUE(screen.shows({"#" + third, "#" + second, "#" + first}));
    const QStringList newest = OnlineOrderDriver::textsOf(screen.cards().at(0));
    // The first two texts of the card are skipped. Tea is 2 × 50 = 100, rusk 1 × 30 = 30, together
    // 130.
    EXPECT_EQ(newest.mid(2),
              QStringList({"Tea", "qty: 2", "Price: ₹100", "Rusk", "qty: 1", "Price: ₹30", "Total price: ₹130"}));

    screen.choose("PENDING");
    ASSERT_TRUE(screen.shows({"#" + third, "#" + second, "#" + first}));
    ASSERT_NE(screen.button("Accept", 1), nullptr);
    // Position 1 is the middle card, `second`. Once accepted it leaves the pending list, so
    // position 1 is then `first`, which is the one rejected.
    screen.press("Accept", 1);
    ASSERT_TRUE(screen.shows({"#" + third, "#" + first}));
    ASSERT_TRUE(screen.reject(1));
    ASSERT_TRUE(screen.shows({"#" + third}));
    EXPECT_TRUE(window.notices().empty());

    // Reloading with the PENDING filter still on shows that the two orders stay gone and were not
    // just removed from the screen.
    QTest::mouseClick(findByAccessibleName<QToolButton>("Refresh", screen.page()), Qt::LeftButton);
    ASSERT_TRUE(screen.shows({"#" + third}));
    screen.choose("CONFIRMED");
    ASSERT_TRUE(screen.shows({"#" + second}));
    screen.choose("REJECTED");
    ASSERT_TRUE(screen.shows({"#" + first}));
    EXPECT_EQ(statusOnServer(second), "confirmed");
    EXPECT_EQ(statusOnServer(first), "rejected");
    EXPECT_EQ(statusOnServer(third), "pending");
}
