// The SNTP client against a time server on loopback, and its reading of replies.
#include "common/service_settings.h"
#include "platform/sntp_client.h"
#include "support/core/await_task.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono;
using sntp::Microseconds;

namespace {

Microseconds localNow()
{
    return duration_cast<Microseconds>(system_clock::now().time_since_epoch());
}

// A server answer to `request` from a clock `ahead` of ours.
QByteArray answerFrom(const QByteArray& request, Microseconds ahead)
{
    // Bytes not set below stay zero; 48 is the length of a bare SNTP packet.
    QByteArray reply(48, '\0');
    reply[0] = char(0x24); // leap 0, version 4, mode 4 (server)
    reply[1] = 2; // stratum
    // The client pairs a reply with its request by this echo, so an answer built from another
    // request is refused even when the rest of it is right.
    reply.replace(24, 8, request.mid(40, 8)); // origin: the client's transmit timestamp
    reply.replace(32, 8, sntp::timestamp(localNow() + ahead));
    reply.replace(40, 8, sntp::timestamp(localNow() + ahead));
    return reply;
}

// A time server on 127.0.0.1 that answers each request with what `reply` makes of it (nothing: silent).
class LoopbackTimeServer {
public:
    using Reply = std::function<QList<QByteArray>(const QByteArray& request)>;

    explicit LoopbackTimeServer(Reply reply) : m_reply(std::move(reply))
    {
        // Port 0 lets the system pick a free port, so the address can go into the settings only
        // after the bind.
        m_socket.bind(QHostAddress::LocalHost, 0);
        // Replies go out from the Qt event loop, so the server works only while the test waits for
        // a task. The connection ends with the member socket, so the captured pointer is not used
        // after this object is gone.
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram request = m_socket.receiveDatagram();
                // Recorded before answering, so a silent server still shows that it was asked.
                requests << request.data();
                for (const QByteArray& datagram : m_reply(request.data()))
                    m_socket.writeDatagram(datagram, request.senderAddress(), quint16(request.senderPort()));
            }
        });
        // The setting is shared: the server made last is the one a client asks, so a test makes
        // its server before it measures.
        settings::setTimeServer(QStringLiteral("127.0.0.1:%1").arg(m_socket.localPort()));
    }

    QList<QByteArray> requests;

private:
    QUdpSocket m_socket;
    Reply m_reply;
};

constexpr Microseconds kHourAhead = hours(1);

} // namespace

TEST(SntpClient, MeasuresTheOffsetOfAServerThatAnswers)
{
    LoopbackTimeServer server([](const QByteArray& request) { return QList{answerFrom(request, kHourAhead)}; });
    const auto offset = awaitTask(SntpClient().measureOffset());
    ASSERT_TRUE(offset);
    EXPECT_NEAR(double(offset->count()), double(kHourAhead.count()), 200'000.0);

    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray& request = server.requests.first();
    EXPECT_EQ(request.size(), 48);
    // The low three bits of the first byte hold the mode: 3 is a client, where the server's 0x24
    // gives 4.
    EXPECT_EQ(request[0] & 7, 3) << "client mode";
    EXPECT_NEAR(double(sntp::fromTimestamp(request.mid(40, 8)).count()), double(localNow().count()), 5e6);

    const QDateTime corrected = awaitTask(SntpClient().now());
    EXPECT_NEAR(double(QDateTime::currentDateTime().secsTo(corrected)), 3600.0, 2.0);
}

TEST(SntpClient, FallsBackToTheLocalClockWithoutAValidAnswer)
{
    struct Case {
        const char* what;
        LoopbackTimeServer::Reply reply;
    };
    const std::vector<Case> cases = {
        {"silent server", [](const QByteArray&) { return QList<QByteArray>{}; }},
        {"garbage",
         [](const QByteArray&) {
             // The first is too short at 17 bytes; the second has the right length, but 'x' is
             // 0x78, whose low three bits give mode 0 and not 4.
             return QList<QByteArray>{QByteArray("not a time packet"), QByteArray(48, 'x')};
         }},
        {"answer to another request",
         [](const QByteArray&) { return QList{answerFrom(sntp::request(Microseconds(123'456)), kHourAhead)}; }},
    };
    for (const Case& scenario : cases) {
        LoopbackTimeServer server(scenario.reply);
        EXPECT_FALSE(awaitTask(SntpClient(milliseconds(300)).measureOffset())) << scenario.what;
        // Counted before now() is called: one measurement sends one request and does not retry.
        EXPECT_EQ(server.requests.size(), 1) << scenario.what;
        const QDateTime time = awaitTask(SntpClient(milliseconds(300)).now());
        EXPECT_LE(std::abs(QDateTime::currentDateTime().secsTo(time)), 1) << scenario.what;
    }
}

TEST(SntpClient, IgnoresGarbageThatComesBeforeTheAnswer)
{
    // The first datagram starts with a correct header byte but has only 20 bytes, and the client
    // has to go on listening after it. The negative shift also covers a local clock that runs
    // ahead of the server.
    LoopbackTimeServer server([](const QByteArray& request) {
        return QList{QByteArray(20, '\x24'), answerFrom(request, -kHourAhead)};
    });
    const auto offset = awaitTask(SntpClient().measureOffset());
    ASSERT_TRUE(offset);
    EXPECT_NEAR(double(offset->count()), double(-kHourAhead.count()), 200'000.0);
}

TEST(SntpClient, NoServerAtTheAddressGivesNothing)
{
    QUdpSocket closed;
    closed.bind(QHostAddress::LocalHost, 0);
    // Read before close(), which drops the port number; afterwards this socket no longer listens
    // there.
    const quint16 port = closed.localPort();
    closed.close();
    settings::setTimeServer(QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_FALSE(awaitTask(SntpClient(milliseconds(300)).measureOffset()));
}

TEST(SntpPackets, TimestampsKeepMicrosecondsAcrossTheEraOf2036)
{
    // The 32-bit seconds field wraps 4,294,967,296 s after 1900, which is 4,294,967,296 -
    // 2,208,988,800 = 2,085,978,496 s of Unix time. The values lie well before that moment,
    // exactly on it, one microsecond before it and well after it. The slack of 1 allows for
    // rounding in the binary fraction.
    for (const Microseconds when : {Microseconds(1'704'462'312'345'678), Microseconds(2'085'978'496'000'000),
                                    Microseconds(2'085'978'495'999'999), Microseconds(2'200'000'000'000'001)}) {
        EXPECT_NEAR(double(sntp::fromTimestamp(sntp::timestamp(when)).count()), double(when.count()), 1.0);
    }
    const QByteArray start = sntp::timestamp(Microseconds(0));
    EXPECT_EQ(qFromBigEndian<quint32>(start.constData()), 2'208'988'800u) << "seconds since 1900";
}

TEST(SntpPackets, OffsetIsTheMeanOfTheTwoLegs)
{
    const Microseconds sent(1'700'000'000'000'000);
    const QByteArray request = sntp::request(sent);
    QByteArray reply(48, '\0');
    reply[0] = char(0x24);
    reply[1] = 1;
    reply.replace(24, 8, request.mid(40, 8));
    // The server's clock is 10 s ahead; 40 ms each way and 20 ms inside the server.
    reply.replace(32, 8, sntp::timestamp(sent + seconds(10) + milliseconds(40)));
    reply.replace(40, 8, sntp::timestamp(sent + seconds(10) + milliseconds(60)));
    const Microseconds received = sent + milliseconds(100);
    // ((t2 - t1) + (t3 - t4)) / 2 = (10.04 s + 9.96 s) / 2 = 10 s: equal delays each way cancel
    // out, and so does the time spent inside the server.
    const auto offset = sntp::offsetOf(reply, sent, received);
    ASSERT_TRUE(offset);
    EXPECT_NEAR(double(offset->count()), 10e6, 2.0);

    struct Broken {
        const char* what;
        std::function<void(QByteArray&)> change;
    };
    // Each change breaks one thing in the valid reply. 0x23 is version 4 with mode 3; 0xE4 sets
    // both leap bits, the mark of an unsynchronised clock; byte 31 is the last of the echoed
    // origin, so a single flipped bit is enough to refuse it.
    const std::vector<Broken> broken = {
        {"short", [](QByteArray& packet) { packet.chop(1); }},
        {"client mode", [](QByteArray& packet) { packet[0] = char(0x23); }},
        {"clock not synchronised", [](QByteArray& packet) { packet[0] = char(0xE4); }},
        {"refusal (stratum 0)", [](QByteArray& packet) { packet[1] = 0; }},
        {"stratum 16", [](QByteArray& packet) { packet[1] = 16; }},
        {"other origin", [](QByteArray& packet) { packet[31] = char(packet[31] ^ 1); }},
        {"no transmit time", [](QByteArray& packet) { packet.replace(40, 8, QByteArray(8, '\0')); }},
    };
    for (const Broken& fault : broken) {
        QByteArray packet = reply;
        fault.change(packet);
        EXPECT_FALSE(sntp::offsetOf(packet, sent, received)) << fault.what;
    }
}
