// Closing the day: the expected cash over every kind of cash movement, closings numbered without
// gaps and kept as made, a repeated closing stored once, and sales racing a closing counted once.
#include "harness.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace kt;

namespace {

// Drives the day-end routes of a real server: tests make sales, purchases, ledger entries and
// expenses, read the running day, close it with a count of notes and coins, and compare the
// figures. The fixture gives each test a fresh server and a shop with one product, a customer and
// a supplier, and its helpers build the request bodies. A closing ends the current day and the
// next one begins at that moment, so the order of the calls decides which day a movement belongs
// to.
class DayEndTest : public ::testing::Test {
protected:
    // Members are built in this order: the shop needs the running server, and the product and
    // parties need the shop.
    TestServer server;
    Client shop = server.newShop();
    json tea = shop.product(QStringLiteral("Tea"), 100, 100'000);
    json asha = shop.party(QStringLiteral("Asha"), "customer");
    json metro = shop.party(QStringLiteral("Metro"), "supplier");

    static QByteArray id(const json& record) { return QByteArray::fromStdString(record["_id"].get<std::string>()); }
    // A bill of one line; `payments` splits it.
    Reply order(const char* kind, double price, const char* mode, const std::string& invoice,
                const json& party = json(), json payments = json()) const
    {
        json body{{"orderItems", json::array({{{"price", price}, {"quantity", 1}, {"product", tea["_id"]}}})},
                  {"modeOfPayment", mode},
                  {"party", party.is_null() ? json(nullptr) : party["_id"]},
                  {"invoiceNum", invoice}};
        // The payments key is left out unless a split is given, so a plain bill is paid wholly by
        // its modeOfPayment.
        if (!payments.is_null())
            body["payments"] = std::move(payments);
        // Wrapping kind in a std::string compares the text and not the pointers; any value other
        // than "sale" posts a purchase.
        return shop.post(kind == std::string("sale") ? "/salesOrder/new" : "/purchaseOrder/new", body);
    }
    // Adds a line to a party's credit ledger: "Settle" is money changing hands, "Credit" only
    // raises what is owed.
    void entry(const char* kind, const json& party, const char* mode, double amount) const
    {
        const Reply r = shop.post(QByteArray("/") + (kind == std::string("sale") ? "sales" : "purchase")
                                      + "/credit-history/" + id(party),
                                  {{"modeOfPayment", mode}, {"amount", amount}});
        ASSERT_EQ(r.status, 201) << r.body.constData();
    }
    json current() const { return shop.get("/dayend/current").data["day"]; }
    // Closes the day with `counted`, a map from denomination to number of pieces. The key marks
    // the request: sending the same key again must return the first closing instead of making
    // another.
    Reply close(json counted, const QByteArray& key, json nextFloat = json()) const
    {
        json body{{"counted", std::move(counted)}};
        if (!nextFloat.is_null())
            body["nextFloat"] = std::move(nextFloat);
        return shop.send("POST", "/dayend", QByteArray::fromStdString(body.dump()), "application/json",
                         {{"Idempotency-Key", key}});
    }
};

TEST_F(DayEndTest, TheExpectedCashCountsEveryCashMovementOfTheDayAndOnlyThose)
{
    ASSERT_EQ(shop.put("/dayend/float", {{"amount", 1000}}).status, 200);
    ASSERT_EQ(order("sale", 250.5, "Cash", "S1").status, 201);
    // The split decides, not the "Cash" mode of the bill: of 500 only 200 enters the drawer.
    ASSERT_EQ(order("sale", 500, "Cash", "S2", asha,
                    {{{"mode", "Cash"}, {"amount", 200}}, {{"mode", "UPI"}, {"amount", 100}}, {{"mode", "Credit"}, {"amount", 200}}})
                  .status,
              201);
    ASSERT_EQ(order("sale", 80, "UPI", "S3").status, 201);
    ASSERT_EQ(order("sale", 90, "Credit", "S4", asha).status, 201);
    // A deleted cash sale must drop out of the day's cash again, so its 70 is missing from the
    // figures below.
    const Reply deleted = order("sale", 70, "Cash", "S5");
    ASSERT_EQ(shop.del("/salesOrder/" + id(deleted.data["order"])).status, 200);
    ASSERT_EQ(order("purchase", 300, "Cash", "P1").status, 201);
    ASSERT_EQ(order("purchase", 400, "Bank Transfer", "P2").status, 201);
    entry("sale", asha, "Settle", 150.25);
    // Credit given, with no cash moved: cashReceived stays at the 150.25 settled above.
    entry("sale", asha, "Credit", 60);
    entry("purchase", metro, "Settle", 120);
    ASSERT_EQ(shop.post("/add/expense", {{"header", "Tea for staff"}, {"amount", 40}, {"modeOfPayment", "Cash"}}).status,
              201);
    ASSERT_EQ(shop.post("/add/expense", {{"header", "Rent"}, {"amount", 5000}, {"modeOfPayment", "Bank Transfer"}}).status,
              201);

    const json day = current();
    EXPECT_EQ(day["number"], 1);
    // Before the first closing there is no moment for the day to start from.
    EXPECT_TRUE(day["since"].is_null());
    EXPECT_EQ(day["openingFloat"], 1000);
    EXPECT_EQ(day["cashSales"], 450.5) << "250.50 and the cash part of the split, not UPI, credit or the deleted";
    EXPECT_EQ(day["cashReceived"], 150.25);
    EXPECT_EQ(day["cashPurchases"], 300);
    EXPECT_EQ(day["cashPaid"], 120);
    EXPECT_EQ(day["cashExpenses"], 40);
    EXPECT_EQ(day["cashRefunds"], 0);
    // 1000 + 450.5 + 150.25 = 1600.75 in, 460 out, leaving 1140.75. These fractions are exact in
    // binary, so comparing doubles for equality works.
    EXPECT_EQ(day["expectedCash"], 1000 + 450.5 + 150.25 - 300 - 120 - 40);

    // 1140.75 expected; counted 1,140 in notes and coins: 0.75 short.
    const Reply closed = close({{"500", 2}, {"100", 1}, {"20", 2}}, "close-1", 500);
    ASSERT_EQ(closed.status, 201) << closed.body.constData();
    const json closing = closed.data["closing"];
    EXPECT_EQ(closing["number"], 1);
    EXPECT_EQ(closing["expectedCash"], 1140.75);
    EXPECT_EQ(closing["countedCash"], 1140);
    EXPECT_EQ(closing["difference"], -0.75);
    EXPECT_EQ(closing["counted"]["500"], 2);
    // A denomination that was not sent is stored with a count of 0.
    EXPECT_EQ(closing["counted"]["1"], 0);

    // The next day starts empty with the float left in the drawer.
    const json next = current();
    EXPECT_EQ(next["number"], 2);
    // The new day starts exactly when the old one closed, so no sale can fall between the two.
    EXPECT_EQ(next["since"], closing["closedAt"]);
    EXPECT_EQ(next["openingFloat"], 500);
    EXPECT_EQ(next["cashSales"], 0);
    EXPECT_EQ(next["expectedCash"], 500);
    ASSERT_EQ(order("sale", 30, "Cash", "S6").status, 201);
    EXPECT_EQ(current()["cashSales"], 30);
}

TEST_F(DayEndTest, ClosingsAreNumberedWithoutGapsKeptAsMadeAndARepeatIsStoredOnce)
{
    ASSERT_EQ(order("sale", 100, "Cash", "S1").status, 201);
    const Reply first = close({{"100", 1}}, "close-a");
    ASSERT_EQ(first.status, 201);
    const Reply again = close({{"100", 1}}, "close-a");
    EXPECT_EQ(again.data["closing"], first.data["closing"]) << "the same request again: the same closing";
    // An empty count is accepted. Its number 2 shows that the repeated request used up no number,
    // and its zero sales show that the first closing took the 100.
    const Reply second = close(json::object(), "close-b");
    ASSERT_EQ(second.status, 201);
    EXPECT_EQ(second.data["closing"]["number"], 2);
    EXPECT_EQ(second.data["closing"]["cashSales"], 0);

    // Deleting a closed day's sale leaves its closing as it was made.
    const json sales = shop.get("/report?type=sale").data["sales"];
    ASSERT_EQ(shop.del("/salesOrder/" + id(sales[0])).status, 200);
    const json kept = shop.get("/dayend").data["closings"];
    ASSERT_EQ(kept.size(), 2u);
    // The newest closing comes first, so the first one is at index 1.
    EXPECT_EQ(kept[1], first.data["closing"]);
    EXPECT_EQ(kept[0]["number"], 2);

    const struct {
        json counted;
        const char* message;
    } refused[] = {{json{{"300", 1}}, "no note or coin of 300"},
                   {json{{"100", -1}}, "100"},
                   {json::array({1, 2}), "counted must be"}};
    int attempt = 0;
    for (const auto& c : refused) {
        // Each attempt has a key of its own, so none can be answered as a repeat of an earlier
        // one.
        const Reply r = close(c.counted, "bad-" + QByteArray::number(++attempt));
        EXPECT_EQ(r.status, 400) << c.counted.dump();
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    }
    EXPECT_EQ(shop.get("/dayend").data["closings"].size(), 2u);

    // Another shop's day is its own.
    Client other = server.newShop(QStringLiteral("Other"));
    EXPECT_EQ(other.get("/dayend/current").data["day"]["number"], 1);
    EXPECT_TRUE(other.get("/dayend").data["closings"].empty());
}

TEST_F(DayEndTest, ASaleRacingAClosingIsCountedByExactlyOneDay)
{
    std::atomic<bool> selling{true};
    std::atomic<int> sold{0};
    std::vector<std::thread> tills;
    for (int till = 0; till < 3; ++till)
        tills.emplace_back([&, till] {
            Client client(server.port(), shop.token());
            // Each till tries at least five sales even if all the closings are done before it gets
            // going.
            for (int n = 0; selling || n < 5; ++n) {
                json body{{"orderItems", json::array({{{"price", 10}, {"quantity", 1}, {"product", tea["_id"]}}})},
                          {"modeOfPayment", "Cash"},
                          {"invoiceNum", "T" + std::to_string(till) + "-" + std::to_string(n)}};
                if (client.post("/salesOrder/new", body).status == 201)
                    ++sold;
            }
        });
    std::vector<json> closings;
    for (int n = 0; n < 4; ++n) {
        const Reply r = close(json::object(), "race-" + QByteArray::number(n));
        ASSERT_EQ(r.status, 201) << r.body.constData();
        closings.push_back(r.data["closing"]);
    }
    selling = false;
    // All tills must have finished before the current day is read, or a sale could be in `sold`
    // but not in the figures.
    for (std::thread& t : tills)
        t.join();
    // Sales made after the fourth closing are in the day still open, so the total is that day plus
    // the four closings.
    double counted = current()["cashSales"].get<double>();
    for (const json& closing : closings)
        counted += closing["cashSales"].get<double>();
    EXPECT_EQ(counted, 10.0 * sold) << "every sale in one day, none twice";
    for (std::size_t n = 0; n < closings.size(); ++n)
        EXPECT_EQ(closings[n]["number"], n + 1);
}

} // namespace
