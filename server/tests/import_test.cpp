// Products brought in by one request: rows that add or update, rows refused alone, the bound on
// rows, the request key, other shops, and GST figures as the editor works them out.
#include "harness.h"

#include <gtest/gtest.h>
#include <map>

using namespace kt;

namespace {

// Posts lists of product rows to the import route and compares the counts in the reply with what
// the shop's product list then holds. A row finds an existing product by barcode, else by name
// whatever its case, and is otherwise added; the tests follow that rule through repeats, dry runs,
// refused rows and a second shop. import() sends the rows, with a request key where a test gives
// one, and productsOf() reads the result back through the paged list. Each test gets a new shop,
// so its counts start from an empty list.
class ImportTest : public ::testing::Test {
protected:
    TestServer server;
    Client shop = server.newShop();

    Reply import(const json& rows, const Client::Headers& headers = {}) const
    {
        // Built with send() rather than post() because post() takes no extra headers, and the
        // request key travels as one.
        return shop.send("POST", "/inventory/import", json{{"products", rows}}.dump().c_str(), "application/json",
                         headers);
    }
    // The shop's products by name (every page).
    static std::map<std::string, json> productsOf(const Client& owner)
    {
        std::map<std::string, json> byName;
        for (int page = 1;; ++page) {
            const Reply reply = owner.get("/inventory/me?limit=100&page=" + QByteArray::number(page));
            EXPECT_EQ(reply.status, 200);
            // Keyed by name, so two products with the same name would count once in size().
            for (const json& product : reply.data["inventories"])
                byName[product["name"]] = product;
            // A short page is the last one. 5,000 products fill 50 pages exactly, and there only
            // the empty 51st ends the loop.
            if (reply.data["inventories"].size() < 100)
                return byName;
        }
    }
};

// The first row finds barcode 8901 and renames that product, the second finds Green Tea by name
// despite its capitals, and Coffee and Sugar match nothing: two updated, two added.
TEST_F(ImportTest, RowsUpdateByBarcodeElseByNameAndAddTheRestOnce)
{
    // 5% GST as the editor sends it for a price of 20.
    ASSERT_EQ(shop.post("/inventory/new", {{"name", "Masala Tea"},
                                           {"sellingPrice", 20},
                                           {"quantity", 5},
                                           {"barCode", "8901"},
                                           {"condition", true},
                                           {"GSTRate", "5"},
                                           {"saleCGST", "0.48"},
                                           {"saleSGST", "0.48"},
                                           {"saleIGST", "0.95"},
                                           {"baseSellingPrice", "19.05"}})
                  .status,
              201);
    ASSERT_EQ(shop.post("/inventory/new", {{"name", "Green Tea"}, {"sellingPrice", 30}, {"barCode", "555"}}).status,
              201);
    const json rows = json::array({
        {{"name", "Masala Tea 250g"}, {"sellingPrice", 25}, {"barCode", "8901"}},
        {{"name", "GREEN TEA"}, {"sellingPrice", "35"}},
        {{"name", "Coffee"},
         {"sellingPrice", 50},
         {"purchasePrice", 40},
         {"quantity", 12},
         {"barCode", "777"},
         {"hsnCode", "0901"},
         {"uqc", "PCS"},
         {"expiryDate", "2027-01-31"}},
        {{"name", "Sugar"}, {"sellingPrice", 45}, {"barCode", ""}},
    });
    const Reply first = import(rows);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.data["added"], 2);
    EXPECT_EQ(first.data["updated"], 2);
    EXPECT_EQ(first.data["skipped"], json::array());

    std::map<std::string, json> products = productsOf(shop);
    ASSERT_EQ(products.size(), 4u);
    const json& tea = products["Masala Tea 250g"];
    EXPECT_EQ(tea["sellingPrice"], 25.0);
    EXPECT_EQ(tea["quantity"], 5); // no quantity sent: the stock stays
    // The rate stays and the figures follow the new price.
    EXPECT_EQ(tea["GSTRate"], "5");
    // The price contains the 5% tax: 25 / 1.05 = 23.81 is the base and 1.1905 the tax, shown as
    // 1.19. CGST is half of that, 0.5952, shown as 0.60.
    EXPECT_EQ(tea["saleIGST"], "1.19");
    EXPECT_EQ(tea["saleCGST"], "0.60");
    EXPECT_EQ(tea["baseSellingPrice"], "23.81");
    const json& green = products["GREEN TEA"];
    EXPECT_EQ(green["sellingPrice"], 35.0);
    EXPECT_EQ(green["barCode"], "555"); // matched by name, its barcode kept
    const json& coffee = products["Coffee"];
    EXPECT_EQ(coffee["purchasePrice"], 40.0);
    EXPECT_EQ(coffee["quantity"], 12);
    EXPECT_EQ(coffee["barCode"], "777");
    EXPECT_EQ(coffee["hsnCode"], "0901");
    EXPECT_EQ(coffee["uqc"], "PCS");
    EXPECT_EQ(coffee["expiryDate"], "2027-01-31T00:00:00.000Z");
    EXPECT_TRUE(coffee["GSTRate"].is_null() && coffee["saleIGST"].is_null());
    EXPECT_TRUE(products["Sugar"]["barCode"].is_null());

    // The same rows again, by their barcodes and names: nothing added.
    const Reply again = import(rows);
    ASSERT_EQ(again.status, 200) << again.body.constData();
    EXPECT_EQ(again.data["added"], 0);
    EXPECT_EQ(again.data["updated"], 4);
    products = productsOf(shop);
    EXPECT_EQ(products.size(), 4u);
    // The quantity in a row replaces the stock: a second import leaves 12, not 24.
    EXPECT_EQ(products["Coffee"]["quantity"], 12);
}

// Ten bad rows sit between two good ones, so the reply must report rows 2 to 11 and the shop must
// still hold the first and the twelfth.
TEST_F(ImportTest, ABadRowIsRefusedAloneWithItsMessage)
{
    struct Case {
        json row;
        std::string named; // what the message names
    };
    // Each object breaks a single rule, so the field named in the message can only come from that
    // rule. The last row is not an object and has no field to name, so its message speaks of the
    // row.
    const Case bad[] = {
        {{{"sellingPrice", 10}}, "name"},
        {{{"name", "  "}, {"sellingPrice", 10}}, "name"},
        {{{"name", "No price"}}, "sellingPrice"},
        {{{"name", "Letters"}, {"sellingPrice", "abc"}}, "sellingPrice"},
        {{{"name", "Below zero"}, {"sellingPrice", -1}}, "sellingPrice"},
        {{{"name", "Comma"}, {"sellingPrice", 10}, {"purchasePrice", "1,5"}}, "purchasePrice"},
        {{{"name", "Rate"}, {"sellingPrice", 10}, {"GSTRate", "abc"}}, "GSTRate"},
        {{{"name", "Half"}, {"sellingPrice", 10}, {"quantity", "2.5"}}, "quantity"},
        {{{"name", "Date"}, {"sellingPrice", 10}, {"expiryDate", "31/01/2027"}}, "expiryDate"},
        {"just a text", "row"},
    };
    json rows = json::array({{{"name", "Good first"}, {"sellingPrice", 10}}});
    for (const Case& c : bad)
        rows.push_back(c.row);
    // The price comes as text here: a number written as a string is accepted, while abc in the
    // same field is refused.
    rows.push_back({{"name", "Good last"}, {"sellingPrice", "12.50"}});

    const Reply reply = import(rows);
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    EXPECT_EQ(reply.data["added"], 2);
    EXPECT_EQ(reply.data["updated"], 0);
    const json& skipped = reply.data["skipped"];
    ASSERT_EQ(skipped.size(), std::size(bad));
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(skipped[i]["row"], i + 2); // 1-based, after the good first row
        EXPECT_NE(skipped[i]["message"].get<std::string>().find(bad[i].named), std::string::npos)
            << skipped[i].dump();
    }
    const auto products = productsOf(shop);
    EXPECT_EQ(products.size(), 2u);
    EXPECT_EQ(products.at("Good last")["sellingPrice"], 12.5);
}

TEST_F(ImportTest, FiveThousandRowsAreTakenAndOneMoreIsRefusedWhole)
{
    auto rowsOf = [](int count) {
        json rows = json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back({{"name", "Item " + std::to_string(i)}, {"sellingPrice", 1}});
        return rows;
    };
    const Reply tooMany = import(rowsOf(5001));
    EXPECT_EQ(tooMany.status, 413);
    EXPECT_NE(tooMany.message().find("5000"), std::string::npos) << tooMany.body.constData();
    // The refusal takes the whole request; the first 5,000 rows are not stored either.
    EXPECT_TRUE(productsOf(shop).empty());

    const Reply most = import(rowsOf(5000));
    ASSERT_EQ(most.status, 200) << most.body.constData();
    EXPECT_EQ(most.data["added"], 5000);
    EXPECT_EQ(productsOf(shop).size(), 5000u);
    // Every row finds its product again, the last as well as the first.
    const Reply again = shop.post("/inventory/import", {{"products", rowsOf(5000)}, {"dryRun", true}});
    EXPECT_EQ(again.data["added"], 0) << again.body.left(200).constData();
    EXPECT_EQ(again.data["updated"], 5000);
}

// Matching alone would turn the repeat into two updates. The key makes the server answer with the
// first reply instead, so the test compares the bodies byte for byte and the stored products in
// full.
TEST_F(ImportTest, ARepeatedRequestKeyIsAnsweredWithTheFirstReplyAndWritesOnce)
{
    const json rows = json::array({{{"name", "Tea"}, {"sellingPrice", 10}}, {{"name", "Coffee"}, {"sellingPrice", 20}}});
    const Reply first = import(rows, {{"Idempotency-Key", "import-1"}});
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.data["added"], 2);
    const std::map<std::string, json> afterFirst = productsOf(shop);

    const Reply repeat = import(rows, {{"Idempotency-Key", "import-1"}});
    EXPECT_EQ(repeat.status, 200);
    EXPECT_EQ(repeat.body, first.body); // "added": 2 again, not "updated": 2
    EXPECT_EQ(productsOf(shop), afterFirst); // not even a revision moved
}

// Rows are matched against the shop and against the rows before them, so a dry run has to carry
// the effect of earlier rows without storing it: row 5 finds the coffee that only row 2 adds, and
// row 8 the name that only row 1 gives.
TEST_F(ImportTest, ADryRunStoresNothingAndAnswersAsTheImportThatFollows)
{
    ASSERT_EQ(shop.post("/inventory/new", {{"name", "Masala Tea"}, {"sellingPrice", 20}, {"barCode", "8901"}}).status,
              201);
    ASSERT_EQ(shop.post("/inventory/new", {{"name", "Green Tea"}, {"sellingPrice", 30}}).status, 201);
    const json rows = json::array({
        {{"name", "Masala Tea 250g"}, {"sellingPrice", 25}, {"barCode", "8901"}}, // 1: by barcode
        {{"name", "Coffee"}, {"sellingPrice", 50}}, // 2: new
        {{"name", "Bad"}, {"sellingPrice", "abc"}}, // 3: refused
        {{"name", "GREEN TEA"}, {"sellingPrice", 35}}, // 4: by name
        {{"name", "coffee"}, {"sellingPrice", 55}}, // 5: row 2's product, by name
        {{"name", "Sugar"}, {"sellingPrice", 45}, {"barCode", "777"}}, // 6: new
        {{"name", "Sugar cubes"}, {"sellingPrice", 46}, {"barCode", "777"}}, // 7: row 6's product, by barcode
        {{"name", "MASALA TEA 250G"}, {"sellingPrice", 26}}, // 8: row 1's product, by its new name
    });
    // Both runs carry the same key though their bodies differ, which would clash if the dry run
    // had kept it.
    auto importOf = [&](bool dryRun) {
        return shop.send("POST", "/inventory/import", json{{"products", rows}, {"dryRun", dryRun}}.dump().c_str(),
                         "application/json", {{"Idempotency-Key", "import-dry"}});
    };
    // Reduces a reply to the parts that must agree between the runs, and checks that it was worked
    // out anew: the idempotent-replayed header must be absent.
    auto outcome = [](const Reply& reply) {
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        EXPECT_TRUE(reply.header("idempotent-replayed").isEmpty());
        return json{{"added", reply.data["added"]},
                    {"updated", reply.data["updated"]},
                    {"updates", reply.data["updates"]},
                    {"skipped", reply.data["skipped"].size()}};
    };
    const std::map<std::string, json> before = productsOf(shop);

    const json dry = outcome(importOf(true));
    // Rows 2 and 6 are new, rows 1, 4, 5, 7 and 8 update and row 3 is refused, which accounts for
    // all eight.
    EXPECT_EQ(dry, (json{{"added", 2}, {"updated", 5}, {"updates", {1, 4, 5, 7, 8}}, {"skipped", 1}}));
    EXPECT_EQ(productsOf(shop), before); // not even a revision moved
    // The key was not kept: the import under it is done, not refused as another request's.
    EXPECT_EQ(outcome(importOf(false)), dry);
    EXPECT_EQ(productsOf(shop).size(), 4u);

    const Reply again = shop.post("/inventory/import", {{"products", rows}, {"dryRun", true}});
    // Now that the coffee and barcode 777 are stored, rows 2 and 6 match as well, which leaves
    // only the refused row 3 out of the list.
    EXPECT_EQ(outcome(again)["updates"], json({1, 2, 4, 5, 6, 7, 8}));
    EXPECT_EQ(shop.post("/inventory/import", {{"products", rows}, {"dryRun", "yes"}}).status, 400);
}

// Both rows would match the other shop's Tea, one by name and one by barcode. Matching stays
// within the signed-in shop, so here they are two additions.
TEST_F(ImportTest, AnotherShopsProductIsNeverTouched)
{
    const Client other = server.newShop();
    ASSERT_EQ(other.post("/inventory/new", {{"name", "Tea"}, {"sellingPrice", 10}, {"barCode", "8901"}}).status, 201);
    const std::map<std::string, json> before = productsOf(other);

    const Reply reply = import(json::array({{{"name", "tea"}, {"sellingPrice", 99}},
                                            {{"name", "Tea leaves"}, {"sellingPrice", 5}, {"barCode", "8901"}}}));
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    EXPECT_EQ(reply.data["added"], 2);
    EXPECT_EQ(productsOf(other), before);
    EXPECT_EQ(productsOf(shop).size(), 2u);
}

// Each case is stored twice: once with the figures sent in full and once imported with only prices
// and rate. Equal fields then show that the server's sums follow the editor's, rounding included.
TEST_F(ImportTest, GstFiguresAreThoseTheEditorSendsForTheSameProduct)
{
    struct Case {
        double selling;
        std::optional<double> purchase;
        const char* rate;
        // As the product editor works them out and sends them: CGST (= SGST), IGST, base price.
        std::array<const char*, 3> sale, bought;
    };
    // Prices include the tax. For 100 at 0.25% the base is 100 / 1.0025 = 99.75 and the tax
    // 0.2494, sent as 0.25. CGST is half the unrounded tax, 0.1247, hence 0.12; half of the
    // rounded 0.25 would be 0.125.
    const Case cases[] = {
        {118, 59, "18", {"9.00", "18.00", "100.00"}, {"4.50", "9.00", "50.00"}},
        {100, std::nullopt, "5", {"2.38", "4.76", "95.24"}, {}},
        {10, 7, "12", {"0.54", "1.07", "8.93"}, {"0.38", "0.75", "6.25"}},
        {1000, 100, "0.25", {"1.25", "2.49", "997.51"}, {"0.12", "0.25", "99.75"}},
        {50, 50, "0", {"0.00", "0.00", "50.00"}, {"0.00", "0.00", "50.00"}},
    };
    json rows = json::array();
    for (const Case& c : cases) {
        // Names are built from the rate, so the rates of the cases have to differ; with a repeat,
        // two cases would share one name in the lookup below.
        json typed{{"name", "Typed " + std::string(c.rate)},
                   {"sellingPrice", c.selling},
                   {"condition", true},
                   {"GSTRate", c.rate},
                   {"saleCGST", c.sale[0]},
                   {"saleSGST", c.sale[0]},
                   {"saleIGST", c.sale[1]},
                   {"baseSellingPrice", c.sale[2]}};
        json row{{"name", "Imported " + std::string(c.rate)}, {"sellingPrice", c.selling}, {"GSTRate", c.rate}};
        if (c.purchase) {
            typed.update(json{{"purchasePrice", *c.purchase},
                              {"purchaseCGST", c.bought[0]},
                              {"purchaseSGST", c.bought[0]},
                              {"purchaseIGST", c.bought[1]},
                              {"basePurchasePrice", c.bought[2]}});
            row["purchasePrice"] = *c.purchase;
        }
        ASSERT_EQ(shop.post("/inventory/new", typed).status, 201);
        rows.push_back(row);
    }
    ASSERT_EQ(import(rows).data["added"], std::size(cases));
    const auto products = productsOf(shop);
    for (const Case& c : cases) {
        const json& typed = products.at("Typed " + std::string(c.rate));
        const json& imported = products.at("Imported " + std::string(c.rate));
        for (const char* key : {"GSTRate", "saleCGST", "saleSGST", "saleIGST", "baseSellingPrice", "purchaseCGST",
                                "purchaseSGST", "purchaseIGST", "basePurchasePrice"})
            EXPECT_EQ(imported[key], typed[key]) << c.rate << ' ' << key;
    }
}

} // namespace
