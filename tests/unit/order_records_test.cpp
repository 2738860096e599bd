/*
 * Feeds JSON text through Order::fromMap and readOrderList and checks the records that come out.
 * The inputs run from a full order, through absent and null values that fall back to defaults, to
 * decimal amounts that must arrive exact in Money and values of the wrong kind that must throw
 * models::ReadError. Each test builds its own input, so the tests share no state and need no
 * order.
 */
#include "models/order.h"
#include "support/core/money_expectations.h"

#include <gtest/gtest.h>

using models::json;

TEST(OrderRecord, ReadsEveryKeptKeyAndTheLines)
{
    const Order order = Order::fromMap(json::parse(R"({"orderItems":[
        {"price":120,"quantity":2,"image":"a.png","product":{"name":"Tea","createdAt":"2024-01-01T00:00:00Z"},
         "saleCGST":9,"saleSGST":"9","baseSellingPrice":101.5,"saleIGST":null}],
        "modeOfPayment":"Settle","_id":"o1","party":{"name":"Ram","createdAt":"2024-01-01T00:00:00Z","balance":-5},
        "user":{"_id":"u1","taxFile":"quarterly","email":"x@y"},"createdAt":"2024-01-05T18:00:00.000Z","total":240})"));
    EXPECT_EQ(order.modeOfPayment, "Settle");
    EXPECT_EQ(order.id, "o1");
    ASSERT_TRUE(order.party.has_value());
    EXPECT_EQ(order.party->name, "Ram");
    EXPECT_EQ(order.party->balance, Money::ofRupees(-5));
    ASSERT_TRUE(order.user.has_value());
    EXPECT_EQ(order.user->taxFile, "quarterly");
    // The input does send an email, so the empty field shows that this key is dropped on reading.
    EXPECT_FALSE(order.user->email.has_value());
    EXPECT_EQ(order.createdAt, "2024-01-05T18:00:00.000Z");
    EXPECT_EQ(order.total, Money::ofRupees(240));
    ASSERT_EQ(order.orderItems.size(), 1u);
    const OrderItem& line = order.orderItems[0];
    EXPECT_EQ(line.price, Money::ofRupees(120));
    EXPECT_EQ(line.quantity, 2);
    ASSERT_TRUE(line.product);
    EXPECT_EQ(line.product->name, "Tea");
    // Tax figures become text whatever kind they arrive in: the number 9 and the string "9" both
    // read as 9. An explicit null turns into the word null, the same text an absent key gives.
    EXPECT_EQ(line.saleCGST, "9");
    EXPECT_EQ(line.saleSGST, "9");
    EXPECT_EQ(line.baseSellingPrice, "101.5");
    EXPECT_EQ(line.saleIGST, "null");
}

TEST(OrderRecord, AbsentValuesAndNonObjectsReadAsDefaults)
{
    const Order order = Order::fromMap(
        json::parse(R"({"orderItems":[{},{"product":"p7","quantity":null}],"party":"p1","user":"u1"})"));
    EXPECT_EQ(order.modeOfPayment, "");
    EXPECT_FALSE(order.id.has_value());
    EXPECT_FALSE(order.party.has_value());
    EXPECT_FALSE(order.user.has_value());
    EXPECT_EQ(order.createdAt, "");
    EXPECT_EQ(order.total, Money());
    ASSERT_EQ(order.orderItems.size(), 2u);
    // A line with no keys and a line with a bare product id and a null quantity end in the same
    // defaults. Quantity falls back to 1, not 0, so such a line still counts once in a total.
    for (const OrderItem& line : order.orderItems) {
        EXPECT_EQ(line.price, Money());
        EXPECT_EQ(line.quantity, 1);
        EXPECT_FALSE(line.product);
        EXPECT_EQ(line.saleCGST, "null");
        EXPECT_EQ(line.baseSellingPrice, "null");
    }
}

TEST(OrderRecord, AmountsWithPaiseReadExactly)
{
    const Order order = Order::fromMap(json::parse(R"({"orderItems":[
        {"price":10.5,"quantity":3},{"price":1.25,"quantity":2},{"price":0.3,"quantity":7},{"price":32}],
        "total":38.6})"));
    EXPECT_EQ(order.total, Money::ofPaise(3860));
    ASSERT_EQ(order.orderItems.size(), 4u);
    const Money lines[] = {Money::ofPaise(1050), Money::ofPaise(125), Money::ofPaise(30), Money::ofRupees(32)};
    Money sum;
    for (std::size_t line = 0; line < 4; ++line) {
        EXPECT_EQ(order.orderItems[line].price, lines[line]) << line;
        sum += order.orderItems[line].price * order.orderItems[line].quantity;
    }
    // 31.50 + 2.50 + 2.10 + 32.00 = 68.10, the last line counting once by default. The sent total
    // of 38.60 is kept as it came, not worked out from the lines.
    EXPECT_EQ(sum, Money::ofPaise(3150 + 250 + 210 + 3200)) << "the lines add up to the paisa";
}

TEST(OrderRecord, WrongKindsFailTheRead)
{
    // Only orderItems is required at the top level, so after the first three cases each input
    // carries a valid list or one bad line, leaving a single cause for the throw. A party object
    // without createdAt fails, although a bare party id reads as absent.
    const char* const cases[] = {
        R"({})",
        R"({"orderItems":null})",
        R"({"orderItems":{}})",
        R"({"orderItems":[],"modeOfPayment":1})",
        R"({"orderItems":[],"_id":5})",
        R"({"orderItems":[],"createdAt":20240105})",
        R"({"orderItems":[],"total":[240]})",
        R"({"orderItems":[],"total":"240"})",
        R"({"orderItems":[],"party":{"name":"no createdAt"}})",
        R"({"orderItems":[],"user":{"_id":7}})",
        R"({"orderItems":[{"price":"12.5"}]})",
        R"({"orderItems":[{"quantity":"2"}]})",
        R"({"orderItems":[{"image":3}]})",
        R"({"orderItems":[{"product":{"name":"no createdAt"}}]})",
        R"({"orderItems":["a line"]})",
    };
    for (const char* text : cases)
        EXPECT_THROW(Order::fromMap(json::parse(text)), models::ReadError) << text;
}

TEST(OrderRecord, OneBrokenOrderFailsTheWholeList)
{
    const auto list = readOrderList(json::parse(R"([{"orderItems":[],"total":1},{"orderItems":[],"total":2}])"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].total, Money::ofRupees(2));
    // The first order is good and the second lacks orderItems; a shortened list must not come
    // back.
    EXPECT_THROW(readOrderList(json::parse(R"([{"orderItems":[]},{"total":2}])")), models::ReadError);
    EXPECT_THROW(readOrderList(json::object()), models::ReadError);
}
