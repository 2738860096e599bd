// Killing the server in the middle of a stream of orders loses no acknowledged order and leaves
// every stored order whole, with stock and balances that match the stored orders.
#include "harness.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace kt;

namespace {

// Four client threads post random orders while the main thread kills and restarts the server,
// three rounds in a row on the same database. The threads record the invoice number of each order
// answered with 201 in a set guarded by a mutex. After the last restart the test reads the sales
// back and recomputes order totals, stock and the customer's balance from the stored lines.
// Clients must be joined before the server starts again, because they use the round's local
// variables and the port of the killed server.
TEST(CrashTest, KillingTheServerMidLoadLeavesAConsistentDatabase)
{
    TestServer server;
    Client shop = server.newShop();
    constexpr qint64 initialStock = 1'000'000;
    std::vector<json> products;
    for (int i = 0; i < 4; ++i)
        products.push_back(shop.product(QStringLiteral("Item %1").arg(i), 10 + i, initialStock));
    const json customer = shop.party(QStringLiteral("Regular"), "customer");
    const QByteArray token = shop.token();

    std::set<std::string> acknowledged;
    std::mutex lock;
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> stop = false;
        std::vector<std::thread> clients;
        for (int t = 0; t < 4; ++t) {
            clients.emplace_back([&, t] {
                // The seed differs for each thread and round (0 to 3, 10 to 13, 20 to 23), so the
                // threads send different orders but each sequence can be repeated.
                std::mt19937 rng(round * 10 + t);
                const quint16 port = server.port();
                for (int n = 0; !stop && n < 100000; ++n) {
                    json lines = json::array();
                    // The limit is drawn again at each check, yet an order has one to three lines:
                    // k = 0 always passes and k = 3 never does, since the limit is at most 3.
                    for (int k = 0; k < 1 + int(rng() % 3); ++k)
                        lines.push_back({{"price", 10.5 + k},
                                         {"quantity", 1 + int(rng() % 5)},
                                         {"product", products[rng() % products.size()]["_id"]}});
                    const bool credit = rng() % 2;
                    // Round, thread and counter make the number unique over the whole test, for
                    // example R1T2N7, so the set's size is the number of acknowledged orders.
                    const std::string invoice
                        = "R" + std::to_string(round) + "T" + std::to_string(t) + "N" + std::to_string(n);
                    const json body{{"orderItems", lines},
                                    {"modeOfPayment", credit ? "Credit" : "Cash"},
                                    {"party", credit ? customer["_id"] : json(nullptr)},
                                    {"invoiceNum", invoice}};
                    const Reply r = request(port, "POST", "/api/v1/salesOrder/new", body.dump().c_str(),
                                            {{"Cookie", "token=" + token}, {"Content-Type", "application/json"}});
                    // An order cut off here may or may not have been stored, so it is not recorded
                    // as acknowledged.
                    if (r.status == 0)
                        break; // the server is gone
                    if (r.status == 201) {
                        std::lock_guard g(lock);
                        acknowledged.insert(invoice);
                    }
                }
            });
        }
        // Kill once this round has some acknowledged orders behind it, at a moment that differs per round.
        const size_t before = [&] {
            std::lock_guard g(lock);
            return acknowledged.size();
        }();
        // Waits at most about 10 seconds for 15 new orders, then goes on anyway; the check for 45
        // after the loop (3 rounds of 15) catches a round with too little load.
        for (int waited = 0; waited < 10000; waited += 10) {
            {
                std::lock_guard g(lock);
                if (acknowledged.size() >= before + 15)
                    break;
            }
            QThread::msleep(10);
        }
        // Gives 7, 30 and 53 ms.
        QThread::msleep(7 + round * 23);
        server.kill();
        stop = true;
        for (auto& c : clients)
            c.join();
        server.start();
    }
    ASSERT_GE(acknowledged.size(), 45u) << "too little load reached the server";
    std::printf("%zu orders acknowledged before the kills\n", acknowledged.size());

    if (!server.postgres()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(server.sqlitePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
    }

    const Client after(server.port(), token); // the restarted server listens on a new port
    const Reply report = after.get("/report?type=sale");
    ASSERT_EQ(report.status, 200);
    std::set<std::string> stored;
    std::map<std::string, qint64> sold;
    // Rounding to whole paise makes the sums below exact integers: 3 units at 10.5 add 3 * 1050 =
    // 3150.
    auto paise = [](const json& amount) { return std::llround(amount.get<double>() * 100); };
    qint64 credit = 0;
    for (const json& order : report.data["sales"]) {
        stored.insert(order["invoiceNum"].get<std::string>());
        qint64 sum = 0;
        for (const json& line : order["orderItems"]) {
            sold[line["product"]["_id"].get<std::string>()] += line["quantity"].get<qint64>();
            // Line prices were sent as 10.5, 11.5 or 12.5 and are kept exactly.
            EXPECT_EQ(paise(line["price"]) % 100, 50) << line.dump();
            sum += line["quantity"].get<qint64>() * paise(line["price"]);
        }
        EXPECT_FALSE(order["orderItems"].empty());
        EXPECT_EQ(paise(order["total"]), sum) << "order " << order["invoiceNum"] << " is not the sum of its lines";
        if (order["modeOfPayment"] == "Credit")
            credit += paise(order["total"]);
    }
    // Checked in one direction only: the server may have stored an order and died before its reply
    // arrived, so extra stored orders are allowed.
    for (const std::string& invoice : acknowledged)
        EXPECT_TRUE(stored.count(invoice)) << "acknowledged order " << invoice << " was lost";
    for (const json& p : products) {
        const Reply now = after.get("/inventory/" + QByteArray::fromStdString(p["_id"]));
        // The sold figure counts every stored order, acknowledged or not, so an order without its
        // stock change, or the reverse, shows up here.
        EXPECT_EQ(now.data["inventory"]["quantity"].get<qint64>(), initialStock - sold[p["_id"]]) << p["name"];
    }
    EXPECT_EQ(paise(after.get("/party/sale/credit/" + QByteArray::fromStdString(customer["_id"])).data["data"]["balance"]),
              credit);
}

} // namespace
