/*
 * Pins how an online order is read from JSON, written back and turned into the values shown for
 * it. Reading is strict: a missing or null key becomes an empty optional, while a value of the
 * wrong kind raises ReadError and fails the whole order, and one bad order fails the whole list.
 * Writing puts the keys in a fixed order, so outputs are compared as text. Amounts stay in 64-bit
 * integers and give an empty result when they do not fit.
 */
#include "models/online_order.h"
#include "support/core/pinned_time_zone.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using models::json;

namespace {

const char* const fullOrder = R"({"addresses":{"name":"Asha","state":"Kerala","city":"Kochi","phoneNumber":9876543210,
    "pinCode":"682001","streetAddress":"MG Road 4","additionalInfo":"Gate 2","landmark":"Temple","latitude":"9.97","longitude":"76.28"},
    "_id":"o1","items":[{"productId":"p1","productName":"Tea","productPrice":50,"productImage":"http://x/tea.png","quantity":2,
    "status":"pending","sellerId":"s1","sellerName":"Sharma Store","_id":"l1"},{"productName":"Rusk","productPrice":30,"quantity":1}],
    "consumer":"c1","createdAt":"2024-03-05T10:00:00.000Z","updatedAt":"2024-03-05T10:00:00.000Z","__v":3})";

OnlineOrder read(const char* text)
{
    return OnlineOrder::fromJson(json::parse(text));
}

} // namespace

TEST(OnlineOrderRecord, ReadsEveryKeyOfOrderAddressAndLines)
{
    const OnlineOrder order = read(fullOrder);
    EXPECT_EQ(order.id, "o1");
    EXPECT_EQ(order.consumer, "c1");
    EXPECT_EQ(order.createdAt, "2024-03-05T10:00:00.000Z");
    EXPECT_EQ(order.v, 3);
    ASSERT_TRUE(order.addresses);
    // Ten digits go beyond 32 bits, so the number needs a 64-bit field.
    EXPECT_EQ(order.addresses->phoneNumber, 9876543210);
    EXPECT_EQ(order.addresses->longitude, "76.28");
    EXPECT_EQ(order.addresses->landmark, "Temple");
    ASSERT_TRUE(order.items);
    ASSERT_EQ(order.items->size(), 2u);
    const Items& tea = order.items->front();
    EXPECT_EQ(tea.productPrice, 50);
    EXPECT_EQ(tea.quantity, 2);
    EXPECT_EQ(tea.status, "pending");
    EXPECT_EQ(tea.sellerName, "Sharma Store");
    EXPECT_EQ(tea.id, "l1");
    EXPECT_EQ(order.items->back().productName, "Rusk");
    EXPECT_FALSE(order.items->back().id);
}

TEST(OnlineOrderRecord, MissingAndNullKeysAreAbsentAndMissingItemsIsNoList)
{
    struct Case {
        const char* text;
        bool hasItems;
        size_t lines;
        bool hasAddress;
    };
    const Case cases[] = {
        {R"({})", false, 0, false},
        {R"({"items":null,"addresses":null,"_id":null})", false, 0, false},
        {R"({"items":[]})", true, 0, false},
        {R"({"items":[{}],"addresses":{}})", true, 1, true},
    };
    for (const Case& c : cases) {
        const OnlineOrder order = read(c.text);
        EXPECT_EQ(order.items.has_value(), c.hasItems) << c.text;
        // An absent list counts as zero lines here, so only has_value() above tells it from an
        // empty one.
        EXPECT_EQ(order.items ? order.items->size() : 0u, c.lines) << c.text;
        EXPECT_EQ(order.addresses.has_value(), c.hasAddress) << c.text;
        EXPECT_FALSE(order.id || order.consumer || order.createdAt || order.v) << c.text;
    }
    // Copied out within the same expression, since the order it comes from is a temporary; a
    // reference would dangle.
    const Items empty = read(R"({"items":[{"productPrice":null,"status":null}]})").items->front();
    EXPECT_FALSE(empty.productPrice || empty.status || empty.quantity || empty.productId);
}

TEST(OnlineOrderRecord, AWrongKindUnderAnyKeyFailsTheWholeRead)
{
    // Kinds are not converted: "120" is no number, 682001 is no text, and 1.0 is refused for a
    // quantity although its value is whole.
    const char* const cases[] = {
        R"({"items":[{"productPrice":120.5}]})",
        R"({"items":[{"productPrice":"120"}]})",
        R"({"items":[{"quantity":1.0}]})",
        R"({"items":[{"status":1}]})",
        R"({"items":[{"_id":7}]})",
        R"({"items":["line"]})",
        R"({"items":{"productName":"Tea"}})",
        R"({"addresses":{"phoneNumber":"9876543210"}})",
        R"({"addresses":{"pinCode":682001}})",
        R"({"addresses":["Kochi"]})",
        R"({"_id":1})",
        R"({"consumer":false})",
        R"({"createdAt":20240305})",
        R"({"__v":"1"})",
        R"({"__v":1.5})",
        R"("o1")",
    };
    for (const char* text : cases)
        EXPECT_THROW(read(text), models::ReadError) << text;
    EXPECT_EQ(read(R"({"items":[{"productPrice":120}]})").items->front().productPrice, 120);
}

TEST(OnlineOrderRecord, TheListNeedsAnArrayOfObjectsAndOneBadOrderFailsIt)
{
    // The list keeps the sequence of the array; the reversal for the grid happens in the cubit.
    EXPECT_EQ(readOnlineOrders(json::parse(R"([{"_id":"a"},{"_id":"b"}])")).back().id, "b");
    EXPECT_TRUE(readOnlineOrders(json::array()).empty());
    const char* const broken[] = {
        R"({"orders":[]})",
        R"(null)",
        R"("[]")",
        R"([1])",
        R"([{"_id":"a"},null])",
        R"([{"_id":"a"},{"items":[{"productPrice":99.9}]}])",
    };
    for (const char* text : broken)
        EXPECT_THROW(readOnlineOrders(json::parse(text)), models::ReadError) << text;
}

TEST(OnlineOrderRecord, WritesKeysInOrderWithNullsAndLeavesAbsentListsOut)
{
    EXPECT_EQ(OnlineOrder{}.toJson().dump(), R"({"_id":null,"consumer":null,"createdAt":null,"__v":null})");
    // An empty list is written as [] and an absent one is left out, so the difference made on
    // reading is kept.
    EXPECT_EQ(OnlineOrder{.items = std::vector<Items>{}}.toJson().dump(),
              R"({"_id":null,"items":[],"consumer":null,"createdAt":null,"__v":null})");
    const Items line{.productPrice = 50, .status = "pending"};
    EXPECT_EQ(line.toJson().dump(),
              R"({"productId":null,"productName":null,"productPrice":50,"productImage":null,"quantity":null,)"
              R"("status":"pending","sellerId":null,"sellerName":null,"_id":null})");
    EXPECT_EQ(ConsumerAddress{.phoneNumber = 98}.toJson().dump(),
              R"({"name":null,"state":null,"city":null,"phoneNumber":98,"pinCode":null,"streetAddress":null,)"
              R"("additionalInfo":null,"landmark":null,"latitude":null,"longitude":null})");

    // Every key it reads comes back in place; "updatedAt" is not kept.
    json expected = json::parse(fullOrder);
    expected.erase("updatedAt");
    json written = read(fullOrder).toJson();
    // The second line of the text lacks most keys, but writing puts each of them in as null, so
    // the expected line is built from a record.
    expected["items"][1] = Items{.productName = "Rusk", .productPrice = 30, .quantity = 1}.toJson();
    EXPECT_EQ(written.dump(), expected.dump());
}

TEST(OnlineOrderRecord, AmountsAreWholeNumbersMultipliedExactly)
{
    struct Case {
        std::optional<qint64> quantity;
        std::optional<qint64> price;
        std::optional<qint64> line;
    };
    // 3,000,000 x 3,074,457,345,618 = 9,223,372,036,854,000,000 still lies under the 64-bit limit
    // of 9,223,372,036,854,775,807, whereas 4,000,000,000 x 4,000,000,000,000 is 1.6 x 10^22. A
    // double holds every whole number only up to about 9 x 10^15.
    const Case cases[] = {
        {2, 50, 100},
        {1, 30, 30},
        {3'000'000, 3'074'457'345'618, 9'223'372'036'854'000'000}, // beyond a double's exact range
        {std::nullopt, 30, std::nullopt},
        {2, std::nullopt, std::nullopt},
        {4'000'000'000, 4'000'000'000'000, std::nullopt}, // does not fit 64 bits
    };
    for (const Case& c : cases) {
        const Items line{.productPrice = c.price, .quantity = c.quantity};
        EXPECT_EQ(online_order::linePrice(line), c.line) << c.quantity.value_or(-1) << " x " << c.price.value_or(-1);
    }

    const OnlineOrder order = read(fullOrder);
    EXPECT_EQ(online_order::totalPrice(order), 130);
    // A line without a price is left out of the sum: 2 x 50 and nothing for the second line.
    EXPECT_EQ(online_order::totalPrice(read(R"({"items":[{"quantity":2,"productPrice":50},{"quantity":1}]})")), 100);
    EXPECT_EQ(online_order::totalPrice(OnlineOrder{}), 0);
    // 2 x 4,611,686,018,427,387,904 is 2^63, one more than fits. linePrice gives an empty result
    // both for a missing value and for an overflow, but the total tells them apart: a missing
    // value is skipped, an overflow empties the whole sum.
    EXPECT_EQ(online_order::totalPrice(read(R"({"items":[{"quantity":2,"productPrice":4611686018427387904},
        {"quantity":1,"productPrice":1}]})")),
              std::nullopt);
}

TEST(OnlineOrderRecord, DateIsTheShopsDayAndStatusTheFirstLines)
{
    // dateText gives the day in local time, so the zone is fixed for the length of this test.
    const PinnedTimeZone india("Asia/Kolkata");
    const OnlineOrder order = read(fullOrder);
    EXPECT_EQ(online_order::dateText(order), "2024-03-05");
    // 19:00 UTC is 00:30 of the next day at UTC+5:30.
    EXPECT_EQ(online_order::dateText(read(R"({"createdAt":"2024-03-05T19:00:00.000Z"})")), "2024-03-06");
    // A text that is no full date comes back unchanged.
    EXPECT_EQ(online_order::dateText(read(R"({"createdAt":"2024"})")), "2024");
    EXPECT_EQ(online_order::dateText(OnlineOrder{}), "");
    EXPECT_EQ(online_order::status(order), "pending");
    // An empty list has no first line, so the status is empty too.
    EXPECT_EQ(online_order::status(read(R"({"items":[]})")), std::nullopt);
    EXPECT_EQ(online_order::status(read(R"({"items":[{"status":"confirmed"},{"status":"pending"}]})")), "confirmed");
}
