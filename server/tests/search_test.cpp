// The keyword search as you type: names holding the keyword anywhere, in any case, kept in step
// with every change of name, in the shop's own products only.
#include "harness.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

TEST(SearchTest, NamesHoldingTheKeywordWholeOrInPartInAnyCase)
{
    TestServer server;
    const Client shop = server.newShop(), otherShop = server.newShop();
    for (const char* name : {"Masala Tea", "Green tea bags", "Teapot Steel", "Steam Iron", "Chaï Spécial",
                             "Rice_5kg", "100% Juice", "Say \"Cheese\"", "Old name", "Gone tea"})
        shop.product(QString::fromUtf8(name), 10, 1);
    otherShop.product(QStringLiteral("Tea elsewhere"), 10, 1);
    // A renamed product is found by its new name alone; a deleted one not at all.
    const json page = shop.get("/inventory/me?page=1&limit=20").data["inventories"];
    ASSERT_EQ(page.size(), 10u);
    ASSERT_EQ(shop.put("/update/inventory/" + QByteArray::fromStdString(page[8]["_id"]),
                       {{"name", "Fresh Basil"}, {"sellingPrice", 10}})
                  .status,
              200);
    ASSERT_EQ(shop.del("/del/inventory/" + QByteArray::fromStdString(page[9]["_id"])).status, 200);

    struct Case {
        QByteArray keyword; // as sent in the query
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"tea", {"Masala Tea", "Green tea bags", "Teapot Steel", "Steam Iron"}},
        {"TEAPOT", {"Teapot Steel"}},
        {"teap", {"Teapot Steel"}},
        {"te", {"Masala Tea", "Green tea bags", "Teapot Steel", "Steam Iron"}},
        {"tea%20b", {"Green tea bags"}},
        {"%20tea%20", {"Masala Tea", "Green tea bags", "Teapot Steel", "Steam Iron"}}, // trimmed
        {"CHA%C3%8F%20sp", {"Chaï Spécial"}},
        {"_5k", {"Rice_5kg"}},
        {"0%25%20j", {"100% Juice"}},
        {"%22cheese%22", {"Say \"Cheese\""}},
        {"%22", {"Say \"Cheese\""}},
        {"fresh", {"Fresh Basil"}},
        {"old%20name", {}},
        {"gone", {}},
        {"elsewhere", {}},
        {"tea%20OR%20rice", {}},
        {"tea*", {}},
        {"NEAR(tea", {}},
    };
    for (const Case& c : cases) {
        const Reply found = shop.get("/inventory/me?keyword=" + c.keyword);
        ASSERT_EQ(found.status, 200) << c.keyword.constData() << ' ' << found.body.constData();
        EXPECT_EQ(productNames(found), c.expected) << c.keyword.constData();
    }
    const Reply second = shop.get("/inventory/me?keyword=tea&page=2&limit=3");
    EXPECT_EQ(productNames(second), std::vector<std::string>{"Steam Iron"});
}

} // namespace
