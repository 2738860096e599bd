// The workers keep a read snapshot between requests while nothing is written: every write must
// still be seen by the very next read on every worker, and the WAL must not grow while reads
// never stop.
#include "harness.h"

#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace kt;

namespace {

json saleOf(const json& product, int quantity, const std::string& invoice)
{
    return {{"orderItems", {{{"price", 10.0}, {"quantity", quantity}, {"product", product["_id"]}}}},
            {"modeOfPayment", "Cash"},
            {"party", nullptr},
            {"invoiceNum", invoice}};
}

TEST(ReadAfterWriteTest, EveryWorkerSeesEachWriteAtOnce)
{
    TestServer server;
    const Client shop = server.newShop();
    json tea = shop.product(QStringLiteral("Tea"), 10, 100);
    json anita = shop.party(QStringLiteral("Anita"), "customer");
    const std::string teaId = tea["_id"], anitaId = anita["_id"];
    constexpr int kWorkers = 2; // each request comes on a new connection, handed to the workers in turn
    int stock = 100;
    for (int i = 1; i <= 12; ++i) {
        for (int w = 0; w < kWorkers; ++w) // the workers read, and keep their snapshots
            ASSERT_EQ(shop.get(QByteArray::fromStdString("/inventory/" + teaId)).status, 200);
        // A write on each kind of lane: the group writer, the long-work pool, the worker itself.
        const std::string name = "Name " + std::to_string(i);
        std::string teaName = tea["name"], anitaName = anita["name"];
        if (i % 3 == 0) {
            ASSERT_EQ(shop.post("/salesOrder/new", saleOf(tea, 1, "S" + std::to_string(i))).status, 201);
            --stock;
        } else if (i % 3 == 1) {
            ASSERT_EQ(shop.form("PUT", QByteArray::fromStdString("/update/inventory/" + teaId),
                                {{"name", QByteArray::fromStdString(name), {}},
                                 {"sellingPrice", "10", {}},
                                 {"quantity", QByteArray::number(stock), {}}})
                          .status,
                      200);
            teaName = name;
        } else {
            ASSERT_EQ(shop.put(QByteArray::fromStdString("/update/party/" + anitaId),
                               {{"name", name},
                                {"id", anitaId},
                                {"type", "customer"},
                                {"phoneNumber", "98"},
                                {"address", "Pune"}})
                          .status,
                      200);
            anitaName = name;
        }
        for (int w = 0; w < kWorkers; ++w) {
            const json product = shop.get(QByteArray::fromStdString("/inventory/" + teaId)).data["inventory"];
            EXPECT_EQ(product["quantity"], stock) << "round " << i << ", read " << w;
            EXPECT_EQ(product["name"], teaName) << "round " << i << ", read " << w;
            EXPECT_EQ(shop.get(QByteArray::fromStdString("/party/sale/credit/" + anitaId)).data["data"]["name"],
                      anitaName)
                << "round " << i << ", read " << w;
        }
        tea["name"] = teaName;
        anita["name"] = anitaName;
    }
}

TEST(ReadAfterWriteTest, TheWalIsCopiedBackWhileReadsNeverStop)
{
    TestServer server;
    if (server.postgres())
        GTEST_SKIP() << "a SQLite file only";
    const Client shop = server.newShop();
    const json tea = shop.product(QStringLiteral("Tea"), 10, 1'000'000);
    std::atomic<bool> stop = false;
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            while (!stop)
                shop.get("/inventory/me?page=1&limit=20");
        });
    // Some 10 KB of WAL per sale: without checkpoints this would be well over 10 MB.
    constexpr int kSales = 1500;
    std::vector<std::thread> writers;
    std::atomic<int> stored = 0;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int n = w; n < kSales; n += 2)
                stored += shop.post("/salesOrder/new", saleOf(tea, 1, "W" + std::to_string(n))).status == 201;
        });
    for (std::thread& writer : writers)
        writer.join();
    const qint64 walBytes = QFileInfo(server.sqlitePath() + QStringLiteral("-wal")).size();
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(stored, kSales);
    EXPECT_LT(walBytes, 8 * 1024 * 1024) << "checkpoints never caught up with the readers";
}

} // namespace
