// Products found by barcode: exactly that code, in the signed-in shop, not deleted.
#include "harness.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

// Fills a shop with products whose codes are prefixes of one another, shared, spaced or deleted,
// puts two more in a second shop, then looks codes up over HTTP and compares the names returned. A
// second test sets a code through an update and checks that the lookup answers in the same shape
// as a page of the product list. Each test starts its own server, so no products carry over
// between them.
TEST(BarcodeTest, AnswersTheShopsLiveProductsWithExactlyThatCode)
{
    TestServer server;
    const Client shop = server.newShop(), otherShop = server.newShop();
    auto add = [](const Client& owner, const char* name, const char* code) {
        const Reply created = owner.post("/inventory/new", {{"name", name}, {"sellingPrice", 10}, {"barCode", code}});
        EXPECT_EQ(created.status, 201) << created.body.constData();
        return created.data["inventory"];
    };
    add(shop, "Tea 250g", "8901");
    add(shop, "Tea 500g", "89012");
    add(shop, "Twin A", "777");
    add(shop, "Twin B", "777");
    add(shop, "Spaced", "A 1/2");
    const json gone = add(shop, "Gone", "555");
    // The code 555 expects no match only because of this delete, so the test stops here if the
    // delete fails.
    ASSERT_EQ(shop.del("/del/inventory/" + QByteArray::fromStdString(gone["_id"])).status, 200);
    add(otherShop, "Elsewhere", "4242");
    add(otherShop, "Elsewhere twin", "777");

    struct Case {
        QByteArray code; // as sent in the query
        std::vector<std::string> expected;
    };
    // Codes are percent-encoded as in a URL: A%201%2F2 is the stored "A 1/2", and its lower-case
    // form must not match. An empty code finds nothing rather than the whole list.
    const Case cases[] = {
        {"8901", {"Tea 250g"}},          {"890", {}},       {"89012", {"Tea 500g"}},
        {"777", {"Twin A", "Twin B"}},   {"555", {}},       {"4242", {}},
        {"A%201%2F2", {"Spaced"}},       {"a%201%2F2", {}}, {"", {}},
        {"%27%20OR%201%3D1%20--", {}},
    };
    for (const Case& c : cases) {
        const Reply found = shop.get("/inventory/me?barcode=" + c.code);
        ASSERT_EQ(found.status, 200) << c.code.constData();
        EXPECT_EQ(productNames(found), c.expected) << c.code.constData();
    }
}

TEST(BarcodeTest, RepliesInTheShapeOfAPage)
{
    TestServer server;
    const Client shop = server.newShop();
    const json tea = shop.product(QStringLiteral("Tea"), 10, 5);
    // The update sends no quantity, so the 5 checked at the end also shows that the stock set at
    // creation survives it.
    ASSERT_EQ(shop.put("/update/inventory/" + QByteArray::fromStdString(tea["_id"]),
                       {{"name", "Tea"}, {"sellingPrice", 10}, {"barCode", "8901"}})
                  .status,
              200);
    const Reply found = shop.get("/inventory/me?barcode=8901");
    ASSERT_EQ(found.status, 200);
    EXPECT_EQ(found.data["success"], true);
    EXPECT_EQ(found.data["page"], 1);
    EXPECT_TRUE(found.data["limit"].is_number_integer());
    ASSERT_EQ(found.data["inventories"].size(), 1u);
    // The same product as the page of the list shows, field for field.
    const Reply page = shop.get("/inventory/me?page=1&limit=20");
    EXPECT_EQ(found.data["inventories"][0], page.data["inventories"][0]);
    EXPECT_EQ(found.data["inventories"][0]["barCode"], "8901");
    EXPECT_EQ(found.data["inventories"][0]["quantity"], 5);
}

} // namespace
