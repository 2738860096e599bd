// The product list paged by key: a page asked for after the last product of the page before
// holds the products that follow it, also when products were deleted in between, with every
// filter; a cursor that is not one of the shop's products falls back to the page number.
#include "harness.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

using Ids = std::vector<std::string>;

class PagingTest : public ::testing::Test {
protected:
    TestServer server;

    // A new shop of teas and soaps in turn; every third product has the barcode 8901.
    Client filledShop()
    {
        const Client shop = server.newShop();
        for (int i = 1; i <= 14; ++i) {
            json product{{"name", (i % 2 ? "Tea " : "Soap ") + std::to_string(i)}, {"sellingPrice", 10}};
            if (i % 3 == 0)
                product["barCode"] = "8901";
            EXPECT_EQ(shop.post("/inventory/new", product).status, 201);
        }
        return shop;
    }

    static Ids idsOf(const Reply& reply)
    {
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        Ids ids;
        for (const json& product : reply.data["inventories"])
            ids.push_back(product["_id"]);
        return ids;
    }
    static Ids page(const Client& shop, const QByteArray& filter, int number, const std::string& after = {})
    {
        QByteArray path = "/inventory/me?limit=2&page=" + QByteArray::number(number) + filter;
        if (!after.empty())
            path += "&after=" + QByteArray::fromStdString(after);
        const Reply reply = shop.get(path);
        EXPECT_EQ(reply.data["page"], number);
        EXPECT_EQ(reply.data["limit"], 2);
        return idsOf(reply);
    }
    // Every page in turn by number.
    static Ids byNumber(const Client& shop, const QByteArray& filter)
    {
        Ids all;
        for (int number = 1;; ++number) {
            const Ids ids = page(shop, filter, number);
            all.insert(all.end(), ids.begin(), ids.end());
            if (ids.size() < 2)
                return all;
        }
    }
};

const QByteArray kFilters[] = {"", "&keyword=TEA", "&keyword=ea", "&barcode=8901"};

TEST_F(PagingTest, PagesAfterTheLastIdFollowItEvenWhenProductsWereDeletedInBetween)
{
    for (const QByteArray& filter : kFilters) {
        SCOPED_TRACE(filter.constData());
        const Client shop = filledShop();
        const Ids before = byNumber(shop, filter);
        ASSERT_GE(before.size(), 4u);
        // Page 1, then its last product (the cursor) and the first product of page 2 are deleted.
        Ids walked = page(shop, filter, 1);
        ASSERT_EQ(walked, Ids(before.begin(), before.begin() + 2));
        for (const std::string& gone : {before[1], before[2]})
            ASSERT_EQ(shop.del("/del/inventory/" + QByteArray::fromStdString(gone)).status, 200);
        for (int number = 2;; ++number) {
            const Ids ids = page(shop, filter, number, walked.back());
            walked.insert(walked.end(), ids.begin(), ids.end());
            if (ids.size() < 2)
                break;
        }
        // Nothing skipped, nothing twice: what was listed before, less the deleted products.
        Ids expected = before;
        expected.erase(expected.begin() + 2);
        EXPECT_EQ(walked, expected);
        // Paged by key and by number alike, once nothing changes.
        Ids keyed = page(shop, filter, 1);
        while (true) {
            const Ids ids = page(shop, filter, 2, keyed.back());
            keyed.insert(keyed.end(), ids.begin(), ids.end());
            if (ids.size() < 2)
                break;
        }
        EXPECT_EQ(keyed, byNumber(shop, filter));
    }
}

TEST_F(PagingTest, ACursorOfAnotherShopOrNoneFallsBackToThePageNumber)
{
    const Client shop = filledShop(), other = server.newShop();
    const Reply created = other.post("/inventory/new", {{"name", "Tea elsewhere"}, {"sellingPrice", 5}});
    ASSERT_EQ(created.status, 201);
    const std::string othersId = created.data["inventory"]["_id"];
    // The other shop's product is the newest of all: as a cursor it would leave nothing to list.
    for (const QByteArray& filter : kFilters) {
        SCOPED_TRACE(filter.constData());
        const Ids second = page(shop, filter, 2);
        ASSERT_FALSE(second.empty());
        for (const std::string& stale : {othersId, std::string("no-such-product")})
            EXPECT_EQ(page(shop, filter, 2, stale), second) << stale;
    }
}

} // namespace
