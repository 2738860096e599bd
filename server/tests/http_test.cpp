// The HTTP layer against clients that misbehave: pipelining without reading,
// requests spelled with odd paths, bodies after a refusal, slow requests and crowds of connections.
#include "harness.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kt;

namespace {

// Puts a running server under awkward HTTP clients and checks the replies, and in the pipelining
// test its memory and speed too. The fixture gives each of its tests a server and a signed-in
// shop; server stands before shop because members are initialised in declaration order and the
// shop is made through the server. The deadline and connection-cap tests start a server of their
// own. No Qt event loop runs, so raw sockets move bytes only inside the blocking waitFor calls,
// and replyOn gathers one reply that way.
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
    const QByteArray one
        = "GET /api/v1/inventory/me?page=1&limit=100 HTTP/1.1\r\nHost: x\r\nCookie: token=" + shop.token() + "\r\n\r\n";
    // The page has to be big for the memory bound below to mean anything: about 7,000 replies of
    // this size come to far more than the 64 MB allowed.
    ASSERT_GT(shop.get("/inventory/me?page=1&limit=100").body.size(), 25'000);
    QByteArray pipeline;
    while (pipeline.size() < 1024 * 1024)
        pipeline += one; // some 7,000 requests, their replies about 200 MB
    const qint64 before = server.residentKb();
    ASSERT_GT(before, 0);

    QTcpSocket greedy;
    greedy.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(greedy.waitForConnected(5000));
    // write() only queues the megabyte inside the socket. The wait hands over what the kernel
    // takes, and its result is ignored because a server that stops reading leaves the rest queued.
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
    // Both figures are in kB, so growth must stay under 64 MB although the replies owed come to
    // about 200 MB.
    EXPECT_LT(peak - before, 64 * 1024) << "grew from " << before << " kB to " << peak << " kB";
    // With 200 samples the index is 200 * 99 / 100 = 198, the second slowest, so one slow probe is
    // tolerated.
    EXPECT_LT(probeMs[probeMs.size() * 99 / 100], 1000) << "p99 of GET /me while the pipeline waits";
    RecordProperty("rss_growth_kb", int(peak - before));
    RecordProperty("probe_p99_ms", int(probeMs[probeMs.size() * 99 / 100]));

    // Once the client reads, the held-back requests are answered, one reply after the other.
    QByteArray in;
    while (in.count("HTTP/1.1 200") < 50 && greedy.waitForReadyRead(5000))
        in += greedy.readAll();
    EXPECT_GE(in.count("HTTP/1.1 200"), 50);
}

TEST_F(HttpTest, HTTP10WithoutHostIsServed)
{
    // HTTP/1.1 requires a Host header and HTTP/1.0 does not, so this request is valid without one.
    const Reply r = rawRequest(server.port(), "GET /api/v1/me HTTP/1.0\r\nCookie: token=" + shop.token() + "\r\n\r\n");
    EXPECT_EQ(r.status, 200) << r.body.constData();
}

TEST_F(HttpTest, APathReachesOnlyOrdersOfItsOwnKindHoweverItIsSpelled)
{
    const json tea = shop.product(QStringLiteral("Tea"), 100, 50);
    const Reply bought
        = shop.post("/purchaseOrder/new",
                    {{"orderItems", json::array({{{"price", 80}, {"quantity", 5}, {"product", tea["_id"]}}})},
                     {"modeOfPayment", "Cash"},
                     {"party", nullptr},
                     {"invoiceNum", "P-1"}});
    ASSERT_EQ(bought.status, 201) << bought.body.constData();
    const QByteArray purchaseId = QByteArray::fromStdString(bought.data["order"]["_id"].get<std::string>());
    for (const QByteArray& path :
         {"/api/v1//salesOrder/", "/api/v1/salesOrder//", "/api//v1/salesOrder/", "//api/v1/sales%4Frder/"}) {
        // request() takes the target as spelled here. The id is that of a purchase, so a path that
        // resolves to sales orders must not find it; %4F decodes to the letter O.
        const Reply r = request(server.port(), "DELETE", path + purchaseId, {}, {{"Cookie", "token=" + shop.token()}});
        EXPECT_EQ(r.status, 404) << path.constData() << ": " << r.body.constData();
        // mid(8) drops eight characters, the length of /api/v1/. So /api/v1//salesOrder/ becomes
        // /salesOrder/ and the target starts /api/v1/upd//salesOrder/, still with a doubled slash.
        const Reply corrected
            = request(server.port(), "PUT", "/api/v1/upd/" + path.mid(8) + purchaseId, R"({"total": 1})",
                      {{"Cookie", "token=" + shop.token()}, {"Content-Type", "application/json"}});
        EXPECT_EQ(corrected.status, 404) << path.constData() << ": " << corrected.body.constData();
    }
    EXPECT_EQ(shop.get("/report?type=purchase").data["purchase"].size(), 1u);
    // 80 * 5 = 400: none of the corrections to a total of 1 took hold.
    EXPECT_EQ(shop.get("/report?type=purchase").data["purchase"][0]["total"], 400);
    // The same spellings reach the purchase through its own route.
    const Reply deleted = request(server.port(), "DELETE", "/api/v1//purchaseOrder//" + purchaseId, {},
                                  {{"Cookie", "token=" + shop.token()}});
    EXPECT_EQ(deleted.status, 200) << deleted.body.constData();
    EXPECT_EQ(shop.get("/report?type=purchase").data["purchase"].size(), 0u);
}

// Closing a socket that still holds unread data makes TCP send a reset, and the client can then
// lose the reply. Reading the 24 MB away first keeps the refusal readable.
TEST_F(HttpTest, ARefusedBodyIsDrainedSoTheClientReadsTheRefusal)
{
    struct Case {
        const char* what;
        QByteArray head;
        int status;
        const char* message;
    };
    const qsizetype bodySize = 24 * 1024 * 1024; // more than the kernel buffers of both ends hold
    const Case cases[] = {
        {"too large for sign-in", "POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n", 413,
         "too large"},
        {"malformed head", "POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type : application/json\r\n", 400,
         "Malformed header"},
    };
    for (const Case& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        // A client that writes its whole request before it reads.
        socket.write(c.head + "Content-Length: " + QByteArray::number(bodySize) + "\r\n\r\n"
                     + QByteArray(bodySize, '{'));
        // The state check lets the loop end when the server drops the connection before everything
        // is written.
        while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForBytesWritten(5000);
        EXPECT_EQ(socket.bytesToWrite(), 0)
            << c.what << ": the server reset the connection: " << socket.errorString().toStdString();
        QByteArray in = socket.readAll();
        while (!in.endsWith('}') && socket.waitForReadyRead(5000))
            in += socket.readAll();
        EXPECT_TRUE(in.startsWith("HTTP/1.1 " + QByteArray::number(c.status)))
            << c.what << ": " << in.left(200).constData();
        EXPECT_TRUE(in.contains(c.message)) << c.what << ": " << in.constData();
        EXPECT_TRUE(in.contains("Connection: close")) << c.what;
    }
    EXPECT_EQ(shop.get("/me").status, 200);
}

// The next reply on `socket`, whole, or what arrived before the server closed.
QByteArray replyOn(QTcpSocket& socket)
{
    // Takes what is already buffered first, since waitForReadyRead() reports only newly arriving
    // data and would otherwise sit out its timeout.
    QByteArray in = socket.readAll();
    while (!isWholeReply(in) && socket.waitForReadyRead(5000))
        in += socket.readAll();
    return in;
}

// Each byte follows the last within about 200 ms, so a longer timeout that restarts on every byte
// would not fire; a deadline over the whole request does. The 47 trickled bytes of the head case
// would need some 9 seconds against a limit of 1.
TEST(HttpDeadlineTest, ARequestThatTricklesInIsCutOffAtItsDeadline)
{
    TestServer server({{QStringLiteral("KESTROVA_REQUEST_TIMEOUT_MS"), QStringLiteral("1000")}});
    const Client shop = server.newShop();
    struct Case {
        const char* what;
        QByteArray sentAtOnce;
        QByteArray trickled; // one byte at a time, each while waiting up to 200 ms for a reply
    };
    const Case cases[] = {
        {"head", "GET /api/v1/me HTTP/1.1\r\n", "Host: x\r\nX-Slow: abcdefghijklmnopqrstuvwxyz\r\n\r\n"},
        {"body",
         "POST /api/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 30\r\n\r\n",
         R"({"email": "a@b.c", "password": "x"})"},
    };
    for (const Case& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(c.sentAtOnce);
        QElapsedTimer clock;
        clock.start();
        qsizetype sent = 0;
        // Ends as soon as a reply byte is waiting or the connection closes; sent then tells how
        // far the request got.
        while (sent < c.trickled.size() && socket.bytesAvailable() == 0
               && socket.state() == QAbstractSocket::ConnectedState) {
            socket.write(c.trickled.mid(sent++, 1));
            socket.waitForReadyRead(200);
        }
        const QByteArray in = replyOn(socket);
        EXPECT_LT(sent, c.trickled.size()) << c.what << ": the whole request got through";
        EXPECT_TRUE(in.startsWith("HTTP/1.1 408")) << c.what << ": " << in.constData();
        EXPECT_TRUE(in.contains("took too long")) << c.what;
        EXPECT_GE(clock.elapsed(), 900) << c.what << ": cut before its deadline";
    }
    EXPECT_EQ(shop.get("/me").status, 200) << "a request sent at once is within its deadline";
}

TEST(HttpConnectionCapTest, AnAddressWithTooManyConnectionsIsRefusedAndOthersAreServed)
{
    TestServer server; // the default cap: 64 connections per address
    const Client shop = server.newShop();
    const QByteArray me = "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nCookie: token=" + shop.token() + "\r\n\r\n";
    auto open = [&](const QHostAddress& from) {
        auto socket = std::make_unique<QTcpSocket>();
        // Binding before connecting fixes the source address, which is what the cap counts by. The
        // request is only queued here and goes out when replyOn waits.
        socket->bind(from);
        socket->connectToHost(QStringLiteral("127.0.0.1"), server.port());
        socket->waitForConnected(5000);
        socket->write(me);
        return socket;
    };
    const QHostAddress crowded(QStringLiteral("127.0.0.1")), other(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 64; ++i) {
        held.push_back(open(crowded));
        // Reading each reply proves that the server has admitted the connection; held keeps it
        // open, so it goes on counting.
        ASSERT_TRUE(replyOn(*held.back()).startsWith("HTTP/1.1 200")) << "connection " << i;
    }
    auto refused = open(crowded);
    const QByteArray in = replyOn(*refused);
    EXPECT_TRUE(in.startsWith("HTTP/1.1 429")) << in.constData();
    EXPECT_TRUE(in.contains("Too many connections from your address")) << in.constData();

    auto elsewhere = open(other);
    EXPECT_TRUE(replyOn(*elsewhere).startsWith("HTTP/1.1 200")) << "another address is served";

    // A closed connection frees its place.
    held.pop_back();
    bool admitted = false;
    // The server learns of the close in its own time, so admission is retried. Each attempt's
    // socket is a temporary that closes at the end of the statement, so attempts do not pile up
    // against the cap.
    for (int attempt = 0; attempt < 50 && !admitted; ++attempt)
        admitted = replyOn(*open(crowded)).startsWith("HTTP/1.1 200");
    EXPECT_TRUE(admitted);
}

} // namespace
