// Parties, orders and credit: stock and balance effects, retries, corrections, deletions, reports.
#include "harness.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace kt;

namespace {

// Drives the shop server over HTTP and checks that orders, credit entries and parties leave the
// right stock, balances and reports behind. GoogleTest builds the fixture anew for each test, so a
// test starts with its own server object and a newly made shop. The usual path is to create
// products and parties, post a body built by the sale or purchase helper, then read the effect
// back through separate GET requests rather than trust the answer to the write. Refusals are
// checked the same way: after the error status, stock, balance or report size must be unchanged.
// Steps within a test build on one another, so their order matters.
class LedgerTest : public ::testing::Test {
protected:
    // Must stay declared before shop: members are initialised in declaration order, and shop's
    // initialiser calls into server. Destruction runs the other way, so the client goes first.
    TestServer server;
    Client shop = server.newShop();

    QByteArray id(const json& record) const { return QByteArray::fromStdString(record["_id"].get<std::string>()); }
    qint64 stock(const json& product) const
    {
        // Asks the server each time, so a check sees the stored quantity and not the one in the
        // product record the test holds. The JSON number converts implicitly to qint64 on return.
        return shop.get("/inventory/" + id(product)).data["inventory"]["quantity"];
    }
    // The kind is a path segment: "sale" reads a customer's balance and "purchase" a supplier's,
    // so supplier checks must pass it explicitly. The result is a whole number of rupees; tests on
    // paise read the JSON text instead.
    qint64 balance(const json& party, const char* kind = "sale") const
    {
        return shop.get(QByteArray("/party/") + kind + "/credit/" + id(party)).data["data"]["balance"];
    }
    // Builds a body with one line, so the bill is price times quantity: 3 at 118 makes 354. The
    // tax figures are fixed strings and take no part in the totals expected here. A null party is
    // sent as JSON null, which suits a cash sale but is refused for credit.
    json sale(const json& product, qint64 quantity, double price, const char* mode, const json& party,
              const std::string& invoice) const
    {
        return {{"orderItems",
                 json::array({{{"price", price},
                               {"quantity", quantity},
                               {"product", product["_id"]},
                               {"saleCGST", "9.00"},
                               {"saleSGST", "9.00"},
                               {"baseSellingPrice", "100.0"},
                               {"saleIGST", "18.00"}}})},
                {"modeOfPayment", mode},
                {"party", party.is_null() ? json(nullptr) : party["_id"]},
                {"invoiceNum", invoice},
                {"reciverName", nullptr},
                {"businessName", nullptr},
                {"businessAddress", nullptr},
                {"gst", nullptr}};
    }
    // The purchase counterpart of sale, without tax figures or receiver details. Tests append to
    // orderItems to get longer orders, which works because json::array makes the list an array
    // even with one line.
    json purchase(const json& product, qint64 quantity, double price, const char* mode, const json& party,
                  const std::string& invoice) const
    {
        return {{"orderItems", json::array({{{"price", price}, {"quantity", quantity}, {"product", product["_id"]}}})},
                {"modeOfPayment", mode},
                {"party", party.is_null() ? json(nullptr) : party["_id"]},
                {"invoiceNum", invoice}};
    }
    size_t reportSize(const char* type) const
    {
        // The answer's key differs from the type asked for: "sale" is listed under "sales", while
        // "purchase" keeps its name. Wrapping the literal in std::string compares the text and not
        // two pointers.
        return shop.get(QByteArray("/report?type=") + type)
            .data[type == std::string("sale") ? "sales" : "purchase"]
            .size();
    }
};

// Sales sent at once are stored in groups that commit together: every answer matches what is
// stored, a refused sale in a group costs the others nothing, and a repeat in the same burst is
// stored once.
TEST_F(LedgerTest, ConcurrentSalesAreAllStoredAndAnsweredAfterTheirGroupCommits)
{
    const json product = shop.product(QStringLiteral("Tea"), 10, 1000);
    const json customer = shop.party(QStringLiteral("Regular"), "customer");
    constexpr int kClients = 12, kSalesEach = 6;
    // Sized for all clients before a thread starts, so the outer vector does not move while
    // threads run. Each thread appends only to its own inner vector, which is why no lock is
    // needed.
    std::vector<std::vector<int>> statuses(kClients);
    std::vector<std::thread> clients;
    // The index c is captured by value because the loop goes on changing it while the threads run;
    // everything else is captured by reference and outlives them, as they are joined below.
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int i = 0; i < kSalesEach; ++i) {
                // Client and sale number together make the invoice unique, for example "C4-2", so
                // that apart from the deliberate repeats no two sales collide.
                json body = sale(product, 2, 10, "Credit", customer, "C" + std::to_string(c) + "-" + std::to_string(i));
                if (i == 3) // a line with an unknown product: refused, nothing stored
                    body["orderItems"][0]["product"] = "aaaaaaaaaaaaaaaaaaaaaaaa";
                // All twelve clients send an identical body here, so whichever is stored first
                // gets 201 and the other eleven get 200. Which client wins is left open.
                if (i == 5) // the same sale as client 0 sends: one of the two is stored
                    body["invoiceNum"] = "C0-5";
                statuses[size_t(c)].push_back(shop.post("/salesOrder/new", body).status);
            }
        });
    // All answers must be in before the statuses are read and the stored totals compared.
    for (std::thread& client : clients)
        client.join();
    int created = 0;
    for (int c = 0; c < kClients; ++c) {
        for (int i = 0; i < kSalesEach; ++i) {
            const int status = statuses[size_t(c)][size_t(i)];
            if (i == 3)
                EXPECT_EQ(status, 400) << c;
            else
                EXPECT_TRUE(status == 201 || (i == 5 && status == 200)) << c << " " << i << " " << status;
            // Counts only 201, so a repeat answered with 200 adds nothing and the sum can be
            // compared with the number of stored orders.
            created += status == 201;
        }
    }
    // Of six sales per client, one is refused and one is the shared repeat, leaving four: 12 * 4 +
    // 1 = 49. That gives a stock of 1000 - 98 = 902 and a balance of 20 * 49 = 980.
    const int stored = kClients * (kSalesEach - 2) + 1; // the repeated invoice once
    EXPECT_EQ(created, stored);
    EXPECT_EQ(reportSize("sale"), size_t(stored));
    EXPECT_EQ(stock(product), 1000 - 2 * stored);
    EXPECT_EQ(balance(customer), 20 * stored);
}

TEST_F(LedgerTest, PartiesAreCreatedListedSearchedChangedAndDeleted)
{
    const json anita = shop.party(QStringLiteral("Anita Sharma"), "customer");
    shop.party(QStringLiteral("anil traders"), "supplier");
    shop.party(QStringLiteral("Bala"), "customer");
    EXPECT_EQ(anita["balance"], 0);
    EXPECT_EQ(anita["type"], "customer");
    EXPECT_EQ(anita["phoneNumber"], "9876543210");

    const Reply customers = shop.get("/party/sale/credit");
    // ASSERT stops the test here if the size is wrong, so the indexing that follows does not reach
    // past the list. The supplier must be missing from this list and alone in the purchase one.
    ASSERT_EQ(customers.data["data"].size(), 2u);
    EXPECT_EQ(customers.data["data"][0]["name"], "Anita Sharma");
    EXPECT_EQ(shop.get("/party/purchase/credit").data["data"].size(), 1u);

    // The upper-case query matches both "Anita Sharma" and "anil traders", so case is ignored, and
    // the type filter then drops the supplier.
    const Reply found = shop.get("/party/search?searchQuery=AN&limit=10&type=customer");
    ASSERT_EQ(found.data["allParty"].size(), 1u);
    EXPECT_EQ(found.data["allParty"][0]["name"], "Anita Sharma");
    // Without a type both names match, so a single result shows that the limit is applied.
    EXPECT_EQ(shop.get("/party/search?searchQuery=an&limit=1").data["allParty"].size(), 1u);

    const Reply changed = shop.put("/update/party/" + id(anita),
                                   {{"name", "Anita S."},
                                    {"id", anita["_id"]},
                                    {"type", "customer"},
                                    {"phoneNumber", "98"},
                                    {"address", "Mumbai"}});
    ASSERT_EQ(changed.status, 200);
    EXPECT_EQ(changed.data["party"]["name"], "Anita S.");
    // The version counter stands at 1 after this first change.
    EXPECT_EQ(changed.data["party"]["__v"], 1);

    ASSERT_EQ(shop.del("/del/party/" + id(anita)).status, 200);
    EXPECT_EQ(shop.get("/party/sale/credit").data["data"].size(), 1u);
    // The deleted party is gone from the list, where Bala remains, and also when asked for by id.
    EXPECT_EQ(shop.get("/party/sale/credit/" + id(anita)).status, 404);
    // A type other than customer or supplier is refused, here "vendor".
    EXPECT_EQ(shop.post("/party/new", {{"name", "X"}, {"type", "vendor"}}).status, 400);
}

// A party who owes or is owed money stays until the balance is settled, with its amount named.
TEST_F(LedgerTest, APartyWithABalanceIsNotDeletedUntilItIsSettled)
{
    // Priced in paise so that three of them come to 31.50, which gives the second case a balance
    // with a fraction.
    const json tea = shop.product(QStringLiteral("Tea"), 10.5, 100);
    struct Case {
        const char* name;
        std::function<void(const json& party)> owe; // brings the balance away from 0
        const char* shown;
        json settle; // the entry that brings it back to 0
    };
    // The lambdas in the table capture this and the product by reference, so both must be declared
    // before the table and outlive the loop.
    const QByteArray entries = "/sales/credit-history/";
    const std::vector<Case> cases{
        {"Owes whole rupees",
         [&](const json& party) {
             ASSERT_EQ(shop.post(entries + id(party), {{"modeOfPayment", "Credit"}, {"amount", 150}}).status, 201);
         },
         "₹ 150",
         {{"modeOfPayment", "Settle"}, {"amount", 150}}},
        {"Owes paise",
         [&](const json& party) {
             ASSERT_EQ(shop.post("/salesOrder/new", sale(tea, 3, 10.5, "Credit", party, "D-1")).status, 201);
         },
         "₹ 31.5",
         {{"modeOfPayment", "Settle"}, {"amount", 31.5}}},
        {"Paid in advance",
         [&](const json& party) {
             ASSERT_EQ(shop.post(entries + id(party), {{"modeOfPayment", "Settle"}, {"amount", 0.05}}).status, 201);
         },
         "₹ -0.05",
         {{"modeOfPayment", "Credit"}, {"amount", 0.05}}},
    };
    for (const Case& c : cases) {
        const json party = shop.party(QString::fromUtf8(c.name), "customer");
        // An ASSERT failing inside the lambda returns from the lambda only, not from the test. The
        // loop would go on, and the refusal check below would then report the missing balance.
        c.owe(party);
        const Reply refused = shop.del("/del/party/" + id(party));
        EXPECT_EQ(refused.status, 409) << c.name;
        // Compares the whole body, so an extra field or another way of writing the amount fails
        // too: 150 without decimals, 31.5 without a trailing zero, and the minus sign after the
        // rupee sign.
        EXPECT_EQ(
            refused.data,
            json({{"message", std::string("This party still has a balance of ") + c.shown + ": settle it first"}}))
            << c.name;
        // The refused deletion must leave the party readable.
        EXPECT_EQ(shop.get("/party/sale/credit/" + id(party)).status, 200) << c.name;

        // The opposite entry for the same amount brings the balance to exactly 0. In the second
        // case the party still has a sale and an entry in its history, and the deletion goes
        // through all the same: only the balance holds it back.
        ASSERT_EQ(shop.post(entries + id(party), c.settle).status, 201) << c.name;
        EXPECT_EQ(shop.del("/del/party/" + id(party)).status, 200) << c.name;
        EXPECT_EQ(shop.get("/party/sale/credit/" + id(party)).status, 404) << c.name;
    }
}

TEST_F(LedgerTest, ASaleLowersStockAPurchaseRaisesItAndBothReadBackAsOrders)
{
    const json tea = shop.product(QStringLiteral("Tea"), 118, 10);
    const json supplier = shop.party(QStringLiteral("Shree Traders"), "supplier");
    const Reply s = shop.post("/salesOrder/new", sale(tea, 3, 118.0, "Cash", nullptr, "01052024101500"));
    ASSERT_EQ(s.status, 201) << s.body.constData();
    // 10 in stock less the 3 sold.
    EXPECT_EQ(stock(tea), 7);
    // A reference into the reply, valid because s lives to the end of the test.
    const json& order = s.data["order"];
    EXPECT_EQ(order["total"], 354);
    EXPECT_EQ(order["modeOfPayment"], "Cash");
    EXPECT_TRUE(order["party"].is_null());
    EXPECT_EQ(order["user"]["taxFile"], "monthly");
    EXPECT_EQ(order["orderItems"][0]["price"], 118);
    EXPECT_EQ(order["orderItems"][0]["quantity"], 3);
    EXPECT_EQ(order["orderItems"][0]["saleIGST"], "18.00");
    // The request names the product by id only; the order comes back with the product's record in
    // its place, as it does for the user and the party.
    EXPECT_EQ(order["orderItems"][0]["product"]["name"], "Tea");

    // Uses the sale's invoice number on purpose: sales and purchases are numbered apart, so this
    // is neither a retry nor a conflict. 20 at 94.4 makes 1888, and stock goes from 7 to 27.
    const Reply p = shop.post("/purchaseOrder/new", purchase(tea, 20, 94.4, "Cash", supplier, "01052024101500"));
    ASSERT_EQ(p.status, 201) << p.body.constData();
    EXPECT_EQ(stock(tea), 27);
    EXPECT_EQ(p.data["order"]["total"], 1888);
    EXPECT_EQ(p.data["order"]["party"]["name"], "Shree Traders");
    EXPECT_EQ(balance(supplier, "purchase"), 0); // paid in cash

    const Reply sales = shop.get("/report?type=sale");
    ASSERT_EQ(sales.data["sales"].size(), 1u);
    EXPECT_EQ(sales.data["sales"][0]["invoiceNum"], "01052024101500");
    EXPECT_EQ(shop.get("/report?type=purchase").data["purchase"].size(), 1u);
    // This report type lists the inventory, which must agree with the stock after both orders.
    EXPECT_EQ(shop.get("/report?type=report").data["inventories"][0]["quantity"], 27);
}

TEST_F(LedgerTest, BalancesFollowCreditSettleCorrectionAndDeletion)
{
    const json tea = shop.product(QStringLiteral("Tea"), 100, 50);
    const json anita = shop.party(QStringLiteral("Anita"), "customer");
    const json supplier = shop.party(QStringLiteral("Metro"), "supplier");

    // A credit sale: the customer owes its total.
    const Reply s = shop.post("/salesOrder/new", sale(tea, 2, 100.0, "Credit", anita, "S1"));
    ASSERT_EQ(s.status, 201);
    EXPECT_EQ(balance(anita), 200);
    // Received 500 ("Settle"): 300 in advance, shown negative.
    const json settle{{"name", nullptr},
                      {"phoneNumber", nullptr},
                      {"_id", anita["_id"]},
                      {"type", nullptr},
                      {"createdAt", "2024-05-01T10:00:00.000"},
                      {"modeOfPayment", "Settle"},
                      {"amount", 500},
                      {"total", 500},
                      {"address", nullptr},
                      {"balance", nullptr},
                      {"__v", nullptr}};
    // The whole party record is sent along, mostly nulls, and the nulls must not get the entry
    // refused. 200 owed less 500 received leaves -300.
    const Reply entry = shop.post("/sales/credit-history/" + id(anita), settle);
    ASSERT_EQ(entry.status, 201) << entry.body.constData();
    EXPECT_EQ(balance(anita), -300);
    // Given 100 on credit ("Credit").
    json given = settle;
    given["modeOfPayment"] = "Credit";
    // The body carries the figure under both names, so they are changed together to keep it
    // consistent.
    given["amount"] = given["total"] = 100;
    ASSERT_EQ(shop.post("/sales/credit-history/" + id(anita), given).status, 201);
    EXPECT_EQ(balance(anita), -200);

    const Reply history = shop.get("/sales/credit-history/" + id(anita));
    // The history holds the credit sale as well as the two entries, oldest first, so index 1 is
    // the settlement.
    ASSERT_EQ(history.data["data"].size(), 3u);
    EXPECT_EQ(history.data["data"][1]["modeOfPayment"], "Settle");
    EXPECT_EQ(history.data["data"][1]["total"], 500);
    // An entry made without goods still has an orderItems array, only empty, so a reader can loop
    // over it without a special case.
    EXPECT_TRUE(history.data["data"][1]["orderItems"].empty());

    // Correcting the settlement to 450 and the sale to 250 moves the balance by the differences.
    const QByteArray settleId = QByteArray::fromStdString(history.data["data"][1]["_id"]);
    // The entry was 500 and becomes 450, so 50 less has been received and the balance rises from
    // -200 to -150. Entries are corrected through the same path as sales.
    ASSERT_EQ(shop.put("/upd/salesOrder/" + settleId, {{"total", 450}}).status, 200);
    EXPECT_EQ(balance(anita), -150);
    // The sale goes from 200 to 250, so the customer owes 50 more: -150 becomes -100.
    ASSERT_EQ(shop.put("/upd/salesOrder/" + id(s.data["order"]), {{"total", 250}}).status, 200);
    EXPECT_EQ(balance(anita), -100);
    // Deleting the sale undoes its balance and its stock.
    EXPECT_EQ(stock(tea), 48);
    ASSERT_EQ(shop.del("/salesOrder/" + id(s.data["order"])).status, 200);
    // Deletion takes back the corrected total and not the original one: -100 - 250 = -350. Taking
    // back 200 would leave -300.
    EXPECT_EQ(balance(anita), -350);
    EXPECT_EQ(stock(tea), 50);
    EXPECT_EQ(shop.get("/sales/credit-history/" + id(anita)).data["data"].size(), 2u);
    // A second deletion finds nothing, so balance and stock cannot be undone twice.
    EXPECT_EQ(shop.del("/salesOrder/" + id(s.data["order"])).status, 404);

    // The supplier side: a credit purchase is owed to the supplier, a payment settles it.
    ASSERT_EQ(shop.post("/purchaseOrder/new", purchase(tea, 10, 80.0, "Credit", supplier, "P1")).status, 201);
    EXPECT_EQ(balance(supplier, "purchase"), 800);
    json paid = settle;
    paid["_id"] = supplier["_id"];
    paid["amount"] = paid["total"] = 300;
    // 800 owed for ten at 80, less the 300 paid, leaves 500.
    ASSERT_EQ(shop.post("/purchase/credit-history/" + id(supplier), paid).status, 201);
    EXPECT_EQ(balance(supplier, "purchase"), 500);
    // A sale entry for a supplier, or a purchase path for a customer's order, is refused.
    EXPECT_EQ(shop.post("/sales/credit-history/" + id(supplier), settle).status, 400);
    // The id exists, but on the sales side; the purchase path answers as if there were no such
    // order.
    EXPECT_EQ(shop.put("/upd/purchaseOrder/" + settleId, {{"total", 1}}).status, 404);
}

TEST_F(LedgerTest, ARetriedOrderIsStoredOnceAndAReusedNumberIsAConflict)
{
    const json tea = shop.product(QStringLiteral("Tea"), 50, 10);
    const json body = sale(tea, 2, 50.0, "Cash", nullptr, "15052024120000");
    ASSERT_EQ(shop.post("/salesOrder/new", body).status, 201);
    // Exactly the same body again, with no request key: the number together with equal contents is
    // enough to recognise a retry. It answers 200 instead of 201, and stock stays at 10 - 2 = 8.
    const Reply retry = shop.post("/salesOrder/new", body);
    EXPECT_EQ(retry.status, 200);
    EXPECT_EQ(retry.data["success"], true);
    EXPECT_EQ(reportSize("sale"), 1u);
    EXPECT_EQ(stock(tea), 8);

    // Same number but 5 instead of 2, so it is another order. It must not pass as a retry, since
    // the sender would take a sale for stored that is not.
    const Reply other = shop.post("/salesOrder/new", sale(tea, 5, 50.0, "Cash", nullptr, "15052024120000"));
    EXPECT_EQ(other.status, 409);
    EXPECT_FALSE(other.message().empty());
    EXPECT_EQ(stock(tea), 8);
    // The same number for a purchase is another series.
    EXPECT_EQ(shop.post("/purchaseOrder/new", purchase(tea, 1, 40.0, "Cash", nullptr, "15052024120000")).status, 201);
}

// A number held by another order is refused naming the request key that order was stored under
// (null when it came without one), so a till can tell its own earlier send from another till's
// sale. Numbers and keys are per shop: another shop may use the number and never sees the key.
TEST_F(LedgerTest, AReusedNumberIsRefusedNamingTheRequestKeyOfTheOrderHoldingIt)
{
    const json tea = shop.product(QStringLiteral("Tea"), 50, 100);
    auto send = [](const Client& client, const QByteArray& path, const json& body, const QByteArray& key) {
        Client::Headers headers;
        // An empty key leaves the header out altogether, which is how the case of an order stored
        // without a key is made.
        if (!key.isEmpty())
            headers.append({"Idempotency-Key", key});
        return client.send("POST", path, body.dump().c_str(), "application/json", headers);
    };
    struct Case {
        const char* what;
        QByteArray path;
        // Each pair shares an invoice number and differs in quantity or price, so the second is a
        // different order and not a retry.
        json first, other;
        QByteArray key; // of the first
        json named;
    };
    // "N-1" appears for a sale and for a purchase; both first orders must be stored, as the two
    // series are separate.
    const std::vector<Case> cases{
        {"sale stored under a key", "/salesOrder/new", sale(tea, 1, 50.0, "Cash", nullptr, "N-1"),
         sale(tea, 2, 50.0, "Cash", nullptr, "N-1"), "till-1-first", "till-1-first"},
        {"sale stored without a key", "/salesOrder/new", sale(tea, 1, 50.0, "Cash", nullptr, "N-2"),
         sale(tea, 1, 55.0, "Cash", nullptr, "N-2"), "", nullptr},
        {"purchase stored under a key", "/purchaseOrder/new", purchase(tea, 5, 40.0, "Cash", nullptr, "N-1"),
         purchase(tea, 6, 40.0, "Cash", nullptr, "N-1"), "till-2-first", "till-2-first"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(send(shop, c.path, c.first, c.key).status, 201) << c.what;
        // Read after the first order is stored, so the comparison below covers the refused one
        // alone.
        const qint64 stockBefore = stock(tea);
        // Sent under a fresh key, so the key named in the answer can only be that of the order
        // already stored.
        const Reply refused = send(shop, c.path, c.other, "till-3-" + uniqueSuffix());
        EXPECT_EQ(refused.status, 409) << c.what;
        const std::string kind = c.path.startsWith("/sales") ? "sale" : "purchase";
        // Compares the complete body, which also proves that requestKey is present as null, and
        // not left out, when the first order had no key.
        EXPECT_EQ(refused.data,
                  json({{"message",
                         "Invoice number " + c.first["invoiceNum"].get<std::string>() + " belongs to another " + kind
                             + " order"},
                        {"requestKey", c.named}}))
            << c.what;
        EXPECT_EQ(stock(tea), stockBefore) << c.what;
    }

    const Client other = server.newShop(QStringLiteral("Other"));
    const json cake = other.product(QStringLiteral("Cake"), 20, 10);
    // The first shop already holds a sale "N-1", yet this one is stored with 201.
    const Reply stored = send(other, "/salesOrder/new", sale(cake, 1, 20.0, "Cash", nullptr, "N-1"), "other-first");
    ASSERT_EQ(stored.status, 201) << stored.body.constData();
    const Reply refused = send(other, "/salesOrder/new", sale(cake, 2, 20.0, "Cash", nullptr, "N-1"), "other-second");
    EXPECT_EQ(refused.status, 409);
    // Names this shop's own key and not "till-1-first", which belongs to the other shop's order of
    // the same number.
    EXPECT_EQ(refused.data["requestKey"], "other-first");
}

TEST_F(LedgerTest, RefusedOrdersStoreNothing)
{
    const json tea = shop.product(QStringLiteral("Tea"), 50, 10);
    const json supplier = shop.party(QStringLiteral("Metro"), "supplier");
    // The valid body from which the cases are made. It must itself be acceptable, or a refusal
    // would not show which change caused it; the last line of the test proves that it is.
    const json good = sale(tea, 1, 50.0, "Cash", nullptr, "INV1");
    std::vector<std::pair<const char*, json>> cases;
    // Copies the valid body and applies a single change, so each case has one reason to be
    // refused.
    auto with = [&](const char* what, auto change) {
        json b = good;
        change(b);
        cases.push_back({what, b});
    };
    with("no lines", [](json& b) { b["orderItems"] = json::array(); });
    with("null lines", [](json& b) { b["orderItems"] = nullptr; });
    with("lines not an array", [](json& b) { b["orderItems"] = "tea"; });
    with("line not an object", [](json& b) { b["orderItems"][0] = 5; });
    with("zero quantity", [](json& b) { b["orderItems"][0]["quantity"] = 0; });
    with("fractional quantity", [](json& b) { b["orderItems"][0]["quantity"] = 1.5; });
    with("price as object", [](json& b) { b["orderItems"][0]["price"] = json::object(); });
    with("negative price", [](json& b) { b["orderItems"][0]["price"] = -1; });
    with("unknown product", [](json& b) { b["orderItems"][0]["product"] = "0123456789abcdef01234567"; });
    with("product id with path", [](json& b) { b["orderItems"][0]["product"] = "../../etc/passwd"; });
    // The first line is still valid. The order must be refused as a whole, without lowering stock
    // for the line that was in order.
    with("second line unknown", [&](json& b) {
        b["orderItems"].push_back({{"price", 1}, {"quantity", 1}, {"product", "ffffffffffffffffffffffff"}});
    });
    with("unknown mode", [](json& b) { b["modeOfPayment"] = "Barter"; });
    with("credit without party", [](json& b) { b["modeOfPayment"] = "Credit"; });
    with("supplier on a sale", [&](json& b) { b["party"] = supplier["_id"]; });
    with("no invoice", [](json& b) { b.erase("invoiceNum"); });
    with("invoice with SQL", [](json& b) { b["invoiceNum"] = "1'; DROP TABLE orders; --"; });
    with("tax figure not a number", [](json& b) { b["orderItems"][0]["saleIGST"] = "lots"; });
    // One more than the 1'000'000 that a line may hold, the quantity the next test gets accepted.
    with("quantity past its bound", [](json& b) { b["orderItems"][0]["quantity"] = 1'000'001; });
    with("price past its bound", [](json& b) { b["orderItems"][0]["price"] = 1e9 + 1; });
    // Quantity and price each stand at their bound, so only the product, 10^15 rupees, is too
    // large.
    with("total past the largest amount", [](json& b) {
        b["orderItems"][0]["quantity"] = 1'000'000;
        b["orderItems"][0]["price"] = 1e9;
    });
    // 500 lines of 10^15 rupees make 5 * 10^17 rupees, or 5 * 10^19 paise, past the 9.2 * 10^18 a
    // signed 64-bit integer holds. A sum that wrapped round could look like an acceptable total.
    with("total that would overflow", [](json& b) {
        for (int i = 0; i < 499; ++i)
            b["orderItems"].push_back(b["orderItems"][0]);
        for (json& line : b["orderItems"]) {
            line["quantity"] = 1'000'000;
            line["price"] = 1e9;
        }
    });
    for (const auto& [what, body] : cases) {
        const Reply r = shop.post("/salesOrder/new", body);
        EXPECT_EQ(r.status, 400) << what << ": " << r.body.constData();
        EXPECT_FALSE(r.message().empty()) << what;
    }
    EXPECT_EQ(reportSize("sale"), 0u);
    EXPECT_EQ(stock(tea), 10);
    // Expects 201 and not 200 or 409: "INV1" was sent with most of the refused bodies, and none of
    // them may have taken the number.
    EXPECT_EQ(shop.post("/salesOrder/new", good).status, 201);
}

TEST_F(LedgerTest, TotalsAreExactAndBalancesAndStockStopAtTheirBounds)
{
    // The largest total is kept to the rupee, and one rupee more is refused.
    const json gold = shop.product(QStringLiteral("Gold bar"), 1e9, 0);
    const json supplier = shop.party(QStringLiteral("Mint"), "supplier");
    // 1000 at 999'999'999.99 is ten rupees short of 10^12, and the second line of 1000 at 0.01
    // adds exactly those ten. Arithmetic that lost paise would miss the bound.
    json largest = purchase(gold, 1000, 999'999'999.99, "Cash", nullptr, "P-MAX");
    largest["orderItems"].push_back({{"price", 0.01}, {"quantity", 1000}, {"product", gold["_id"]}});
    const Reply stored = shop.post("/purchaseOrder/new", largest);
    ASSERT_EQ(stored.status, 201) << stored.body.constData();
    EXPECT_EQ(stored.data["order"]["total"], 1'000'000'000'000LL);
    // A new number, so that the refusal is about the total and not about a number in use.
    largest["invoiceNum"] = "P-OVER";
    largest["orderItems"].push_back({{"price", 1}, {"quantity", 1}, {"product", gold["_id"]}});
    const Reply over = shop.post("/purchaseOrder/new", largest);
    EXPECT_EQ(over.status, 400);
    EXPECT_NE(over.message().find("total"), std::string::npos) << over.message();
    // Two lines of 1000 from the stored purchase; the refused one adds nothing.
    EXPECT_EQ(stock(gold), 2000);

    // Ten largest credit entries bring a balance to its bound; the eleventh is refused and stores nothing.
    const QByteArray entries = "/purchase/credit-history/" + id(supplier);
    // Ten entries of 10^12 rupees make 10^13, the bound itself, which is still accepted.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(shop.post(entries, {{"modeOfPayment", "Credit"}, {"amount", 1'000'000'000'000LL}}).status, 201) << i;
    EXPECT_EQ(balance(supplier, "purchase"), 10'000'000'000'000LL);
    const Reply pastBalance = shop.post(entries, {{"modeOfPayment", "Credit"}, {"amount", 1}});
    EXPECT_EQ(pastBalance.status, 400);
    EXPECT_NE(pastBalance.message().find("balance"), std::string::npos) << pastBalance.message();
    EXPECT_EQ(balance(supplier, "purchase"), 10'000'000'000'000LL);
    EXPECT_EQ(shop.get(entries).data["data"].size(), 10u);

    // Stock entered at its largest, raised by purchases of 500 lines to the bound of moved stock.
    const json grain = shop.product(QStringLiteral("Grain"), 1, 1'000'000'000);
    // The price of 0 keeps the total at 0, so the bound on totals does not get in the way of the
    // one on stock.
    json bulk = purchase(grain, 1'000'000, 0, "Cash", nullptr, "");
    // With the line already there this makes 500 lines of a million, so one purchase raises stock
    // by 5 * 10^8.
    for (int i = 0; i < 499; ++i)
        bulk["orderItems"].push_back(bulk["orderItems"][0]);
    // 10^9 at the start plus 18 * 5 * 10^8 is 10^10, the bound. Each purchase needs its own
    // number, since the same body under the same number would count as a retry and leave stock
    // alone.
    for (int i = 0; i < 18; ++i) {
        bulk["invoiceNum"] = "BULK-" + std::to_string(i);
        ASSERT_EQ(shop.post("/purchaseOrder/new", bulk).status, 201) << i;
    }
    EXPECT_EQ(stock(grain), 10'000'000'000LL);
    bulk["invoiceNum"] = "BULK-PAST";
    const Reply pastStock = shop.post("/purchaseOrder/new", bulk);
    EXPECT_EQ(pastStock.status, 400);
    EXPECT_NE(pastStock.message().find("stock"), std::string::npos) << pastStock.message();
    EXPECT_EQ(stock(grain), 10'000'000'000LL);
    // The 18 bulk purchases and "P-MAX". Neither the refused orders nor the ten credit entries
    // count as purchases.
    EXPECT_EQ(reportSize("purchase"), 19u);
}

// Amounts are exact to the paisa: each line price becomes paise once, the total is the sum of the
// lines, and the balance, the reports and the credit history carry the same amounts, whole
// rupees as integers and the rest with their decimals.
TEST_F(LedgerTest, PaiseAreKeptFromLinePricesToTotalsBalancesReportsAndHistories)
{
    const json tea = shop.product(QStringLiteral("Tea"), 10.5, 1000);
    const json anita = shop.party(QStringLiteral("Anita"), "customer");
    struct Case {
        const char* invoice;
        qint64 quantity;
        double price;
        // Expected JSON text, not numbers, because the way an amount is written is part of the
        // check.
        const char *priceText, *totalText;
    };
    // In "P-4" 0.125 becomes 13 paise before it is multiplied, so three cost 0.39 and not 0.38
    // from 0.375. In "P-5" the double nearest 1.005 lies just below it, so the price is 100 paise
    // and the total 2.
    const Case cases[] = {
        {"P-1", 3, 10.50, "10.5", "31.5"}, {"P-2", 2, 1.25, "1.25", "2.5"}, {"P-3", 1, 0.30, "0.3", "0.3"},
        {"P-4", 3, 0.125, "0.13", "0.39"}, {"P-5", 2, 1.005, "1", "2"},     {"P-6", 4, 118.0, "118", "472"},
    };
    // Looks cases up by invoice number, so the check does not depend on the order of the report's
    // rows. The pointers stay valid because the array outlives the map.
    std::map<std::string, const Case*> byInvoice;
    for (const Case& c : cases) {
        byInvoice[c.invoice] = &c;
        const Reply r = shop.post("/salesOrder/new", sale(tea, c.quantity, c.price, "Cash", nullptr, c.invoice));
        ASSERT_EQ(r.status, 201) << c.invoice << ": " << r.body.constData();
        // The comma after the amount closes it off, so "1" does not match "1.01" or "1.0".
        EXPECT_TRUE(r.body.contains(QByteArray("\"price\":") + c.priceText + ",")) << r.body.constData();
        EXPECT_TRUE(r.body.contains(QByteArray("\"total\":") + c.totalText + ",")) << r.body.constData();
    }
    const Reply report = shop.get("/report?type=sale");
    ASSERT_EQ(report.data["sales"].size(), std::size(cases));
    for (const json& order : report.data["sales"]) {
        const Case& c = *byInvoice.at(order["invoiceNum"]);
        // dump gives the text of the number. Comparing JSON values would let 2 and 2.0 pass as
        // equal.
        EXPECT_EQ(order["orderItems"][0]["price"].dump(), c.priceText) << c.invoice;
        EXPECT_EQ(order["total"].dump(), c.totalText) << c.invoice;
    }

    // A credit sale moves the balance by its exact total; amounts of entries and corrections
    // take two decimals and refuse more.
    const QByteArray history = "/sales/credit-history/" + id(anita);
    const Reply credit = shop.post("/salesOrder/new", sale(tea, 3, 10.5, "Credit", anita, "P-7"));
    ASSERT_EQ(credit.status, 201);
    // Reads the balance as text, since the fixture's balance returns whole rupees and would drop
    // the paise.
    auto balanceText = [&] { return shop.get("/party/sale/credit/" + id(anita)).data["data"]["balance"].dump(); };
    EXPECT_EQ(balanceText(), "31.5");
    EXPECT_EQ(shop.get(history).data["data"][0]["total"].dump(), "31.5");
    ASSERT_EQ(shop.post(history, {{"modeOfPayment", "Settle"}, {"amount", 10.25}}).status, 201);
    EXPECT_EQ(balanceText(), "21.25");
    // An amount may also come as a string. 21.25 less 21.2 must be exactly 0.05, without the stray
    // digits that subtracting doubles can leave.
    ASSERT_EQ(shop.post(history, {{"modeOfPayment", "Settle"}, {"amount", "21.2"}}).status, 201);
    EXPECT_EQ(balanceText(), "0.05");
    // Lowers the sale from 31.5 to 31.45, which takes the last 0.05 off the balance.
    ASSERT_EQ(shop.put("/upd/salesOrder/" + id(credit.data["order"]), {{"total", 31.45}}).status, 200);
    EXPECT_EQ(balanceText(), "0");
    // A line price with a third decimal is rounded, as 0.125 was above, but an amount of money
    // received or corrected is refused, whether sent as a number or as text.
    for (const json& amount : {json(10.255), json("5.001"), json(0.125)}) {
        const Reply refused = shop.post(history, {{"modeOfPayment", "Credit"}, {"amount", amount}});
        EXPECT_EQ(refused.status, 400) << amount;
        EXPECT_EQ(refused.message(), "amount must be an amount in rupees with at most two decimals") << amount;
        EXPECT_EQ(shop.put("/upd/salesOrder/" + id(credit.data["order"]), {{"total", amount}}).status, 400) << amount;
    }
    EXPECT_EQ(shop.post(history, {{"modeOfPayment", "Credit"}, {"amount", 0}}).status, 400);
    EXPECT_EQ(balanceText(), "0");
    const Reply entries = shop.get(history);
    // The sale and the two settlements; none of the refused entries was kept.
    ASSERT_EQ(entries.data["data"].size(), 3u);
    EXPECT_EQ(entries.data["data"][0]["total"].dump(), "31.45");
    // A correction changes the order's total and leaves its lines alone, so 3 at 10.5 now stands
    // beside a total of 31.45.
    EXPECT_EQ(entries.data["data"][0]["orderItems"][0]["price"].dump(), "10.5");
    EXPECT_EQ(entries.data["data"][1]["total"].dump(), "10.25");
    EXPECT_EQ(entries.data["data"][2]["total"].dump(), "21.2");
}

TEST_F(LedgerTest, ReportsKeepToTheirDateRange)
{
    const json tea = shop.product(QStringLiteral("Tea"), 10, 100);
    ASSERT_EQ(shop.post("/salesOrder/new", sale(tea, 1, 10.0, "Cash", nullptr, "A1")).status, 201);
    ASSERT_EQ(shop.post("/add/expense",
                        {{"header", "Rent"},
                         {"description", nullptr},
                         {"modeOfPayment", "Cash"},
                         {"amount", "250"},
                         {"id", nullptr},
                         {"createdAt", nullptr}})
                  .status,
              201);
    const QDate today = QDate::currentDate();
    auto range = [&](QDate from, QDate to, const char* type) {
        // The start goes out in UTC and the end as local time without a zone, so the range is
        // right only if the server reads both forms.
        const QByteArray start = QDateTime(from, QTime(0, 0)).toUTC().toString(Qt::ISODateWithMs).toLatin1();
        const QByteArray end
            = QDateTime(to, QTime(23, 59, 59)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1();
        return shop.get("/report?start_date=" + start + "&end_date=" + end + "&type=" + type);
    };
    EXPECT_EQ(range(today, today, "sale").data["sales"].size(), 1u);
    // The range ends yesterday at 23:59:59, so today's sale must fall outside it.
    EXPECT_EQ(range(today.addDays(-3), today.addDays(-1), "sale").data["sales"].size(), 0u);
    EXPECT_EQ(range(today, today, "expense").data["expense"].size(), 1u);
    // The amount was sent as the string "250" and comes back as a number.
    EXPECT_EQ(range(today, today, "expense").data["expense"][0]["amount"], 250);
    EXPECT_EQ(range(today.addDays(1), today.addDays(2), "expense").data["expense"].size(), 0u);
    // A date that cannot be read is refused, and so is an unknown report type, rather than
    // answered with an unfiltered or empty report.
    EXPECT_EQ(shop.get("/report?type=sale&start_date=yesterday").status, 400);
    EXPECT_EQ(shop.get("/report?type=profit").status, 400);
}

} // namespace

// Stands after the unnamed namespace has closed, yet can use the fixture, since names from an
// unnamed namespace stay visible in the rest of the same source file.
TEST_F(LedgerTest, ASplitPaymentAddsUpToTheBillAndOnlyItsCreditPartMovesTheBalance)
{
    const json tea = shop.product(QStringLiteral("Tea"), 500.5, 50);
    const json anita = shop.party(QStringLiteral("Anita"), "customer");
    // One Tea at 500.5, so the parts have to add up to 500.5 whatever they are. The mode is passed
    // separately because the order still names one main mode, which has to be among the parts.
    auto split = [&](json parts, const char* mode, const json& party, const std::string& invoice) {
        json body = sale(tea, 1, 500.5, mode, party, invoice);
        body["payments"] = std::move(parts);
        return body;
    };
    const struct {
        const char* what;
        json parts;
        const char* mode;
        const char* message; // a part of the refusal's words
    } refused[] = {
        {"short by a paisa", {{{"mode", "Cash"}, {"amount", 200}}, {{"mode", "UPI"}, {"amount", 300.49}}}, "UPI",
         "add up to 500.49 rupees and the bill to 500.5"},
        {"over", {{{"mode", "Cash"}, {"amount", 201}}, {{"mode", "UPI"}, {"amount", 300}}}, "UPI", "add up to 501"},
        {"a mode twice", {{{"mode", "Cash"}, {"amount", 200}}, {{"mode", "Cash"}, {"amount", 300.5}}}, "Cash",
         "Cash comes twice"},
        {"an unknown mode", {{{"mode", "Cheque"}, {"amount", 500.5}}}, "Cash", "must be one of"},
        {"a part of nothing", {{{"mode", "Cash"}, {"amount", 0}}, {{"mode", "UPI"}, {"amount", 500.5}}}, "UPI",
         "amount"},
        {"a third of a paisa", {{{"mode", "Cash"}, {"amount", 200.333}}, {{"mode", "UPI"}, {"amount", 300.167}}}, "UPI",
         "amount"},
        {"credit without a party", {{{"mode", "Cash"}, {"amount", 300}}, {{"mode", "Credit"}, {"amount", 200.5}}},
         "Cash", "needs a party"},
        {"a mode outside the parts", {{{"mode", "Cash"}, {"amount", 300}}, {{"mode", "UPI"}, {"amount", 200.5}}},
         "Bank Transfer", "one of the payments"},
        {"not a list", json{{"mode", "Cash"}, {"amount", 500.5}}, "Cash", "list"},
    };
    int attempt = 0;
    for (const auto& c : refused) {
        // A new number for each attempt, so no refusal can be due to a number already in use.
        const std::string invoice = "R-" + std::to_string(++attempt);
        const Reply r = shop.post("/salesOrder/new", split(c.parts, c.mode, json(), invoice));
        EXPECT_EQ(r.status, 400) << c.what;
        // Looks for words of the expected reason, since a 400 alone could come from another rule
        // than the one being tested.
        EXPECT_NE(r.message().find(c.message), std::string::npos) << c.what << ": " << r.message();
    }
    EXPECT_EQ(reportSize("sale"), 0u);
    EXPECT_EQ(stock(tea), 50);

    // ₹500.50 as 200.25 cash, 100.25 UPI and 200 on credit: the balance takes the 200 only.
    const json body = split({{{"mode", "UPI"}, {"amount", 100.25}},
                             {{"mode", "Credit"}, {"amount", 200}},
                             {{"mode", "Cash"}, {"amount", 200.25}}},
                            "Cash", anita, "SPLIT-1");
    const Reply saved = shop.post("/salesOrder/new", body);
    ASSERT_EQ(saved.status, 201) << saved.body.constData();
    // The parts were sent as UPI, Credit, Cash and come back as Cash, UPI, Credit: the server puts
    // them in its own order, and the report and the history must show the same one.
    const json parts = json::array({{{"mode", "Cash"}, {"amount", 200.25}},
                                    {{"mode", "UPI"}, {"amount", 100.25}},
                                    {{"mode", "Credit"}, {"amount", 200}}});
    EXPECT_EQ(saved.data["order"]["payments"], parts);
    EXPECT_EQ(saved.data["order"]["modeOfPayment"], "Cash");
    EXPECT_EQ(balance(anita), 200);
    EXPECT_EQ(shop.post("/salesOrder/new", body).status, 200) << "a retry, stored once";
    EXPECT_EQ(balance(anita), 200);
    const json report = shop.get("/report?type=sale").data["sales"];
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0]["payments"], parts);
    EXPECT_EQ(shop.get("/sales/credit-history/" + id(anita)).data["data"][0]["payments"], parts);
    json other = body;
    // Index 0 is UPI and index 2 is Cash, as sent. 100.5 + 200 + 200 is still 500.5, so the body
    // is valid by itself and the refusal is the conflict, 409, not a wrong sum.
    other["payments"][0]["amount"] = 100.5;
    other["payments"][2]["amount"] = 200;
    EXPECT_EQ(shop.post("/salesOrder/new", other).status, 409) << "the same number, other parts";

    // A bill paid in parts keeps its total; deleting it gives back the credit part only.
    EXPECT_EQ(shop.put("/upd/salesOrder/" + id(saved.data["order"]), {{"total", 400}}).status, 409);
    ASSERT_EQ(shop.del("/salesOrder/" + id(saved.data["order"])).status, 200);
    // The balance falls by the 200 on credit and not by the full 500.5, which would leave it
    // negative.
    EXPECT_EQ(balance(anita), 0);
    EXPECT_EQ(stock(tea), 50);

    // An order in one mode carries no parts.
    const Reply single = shop.post("/salesOrder/new", sale(tea, 1, 500.5, "Cash", json(), "ONE-1"));
    ASSERT_EQ(single.status, 201);
    // The key itself must be missing, not null or an empty list.
    EXPECT_FALSE(single.data["order"].contains("payments"));
}
