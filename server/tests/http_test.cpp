// The HTTP layer against clients that misbehave: pipelining without reading, malformed
// requests, bodies after a refusal, slow requests and crowds of connections.
#include "harness.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kt;

namespace {

class HttpTest : public ::testing::Test {
protected:
    TestServer server;
    Client shop = server.newShop(QStringLiteral("Hardened Shop"));
};

TEST_F(HttpTest, AClientThatPipelinesAndNeverReadsIsHeldBackAndOthersAreStillAnswered)
{
    // Forty products with long names: each page of the list below is some 30 KB.
    for (int i = 0; i < 40; ++i)
        shop.product(QStringLiteral("Product %1 ").arg(i) + QString(180, u'x'), 100, 5);
    const QByteArray one = "GET /api/v1/inventory/me?page=1&limit=100 HTTP/1.1\r\nHost: x\r\nCookie: token=" + shop.token() + "\r\n\r\n";
    ASSERT_GT(shop.get("/inventory/me?page=1&limit=100").body.size(), 25'000);
    QByteArray pipeline;
    while (pipeline.size() < 1024 * 1024)
        pipeline += one; // some 7,000 requests, their replies about 200 MB
    const qint64 before = server.residentKb();
    ASSERT_GT(before, 0);

    QTcpSocket greedy;
    greedy.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(greedy.waitForConnected(5000));
    greedy.write(pipeline);
    greedy.waitForBytesWritten(1000);

    qint64 peak = before;
    std::vector<qint64> probeMs;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(shop.get("/me").status, 200) << "probe " << i;
        probeMs.push_back(clock.elapsed());
        greedy.waitForBytesWritten(0);
        peak = std::max(peak, server.residentKb());
    }
    std::sort(probeMs.begin(), probeMs.end());
    EXPECT_LT(peak - before, 64 * 1024) << "grew from " << before << " kB to " << peak << " kB";
    EXPECT_LT(probeMs[probeMs.size() * 99 / 100], 1000) << "p99 of GET /me while the pipeline waits";
    RecordProperty("rss_growth_kb", int(peak - before));
    RecordProperty("probe_p99_ms", int(probeMs[probeMs.size() * 99 / 100]));

    // Once the client reads, the held-back requests are answered, one reply after the other.
    QByteArray in;
    while (in.count("HTTP/1.1 200") < 50 && greedy.waitForReadyRead(5000))
        in += greedy.readAll();
    EXPECT_GE(in.count("HTTP/1.1 200"), 50);
}

} // namespace
