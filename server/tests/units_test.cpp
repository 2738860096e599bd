// The small readers and writers under the endpoints: time texts, JSON text, multipart bodies and
// the HTTP layer's replies, whole or in parts.
#include "api.h"
#include "harness.h"
#include "http.h"
#include "json_text.h"
#include "multipart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QTcpSocket>
#include <atomic>
#include <functional>
#include <thread>
#include <future>
#include <gtest/gtest.h>

using namespace kestrova;

namespace {

TEST(TimeText, IsoTimeMatchesQtForEveryKindOfDate)
{
    // The negative values check that times before 1970 round down: -1 is 1969-12-31T23:59:59.999,
    // which a division rounding towards zero would put in the wrong day. 86'399'999 and 86'400'000
    // stand on either side of a midnight.
    const qint64 samples[] = {0,
                              1,
                              999,
                              86'399'999,
                              86'400'000,
                              -1,
                              -86'400'001,
                              951'782'400'000 /* 2000-02-29 */,
                              4'107'542'399'999 /* 2100-02-28T23:59:59.999 */,
                              1'704'462'312'345,
                              -2'208'988'800'000 /* 1900-01-01 */,
                              253'402'300'799'999 /* 9999-12-31 */};
    for (qint64 ms : samples)
        EXPECT_EQ(isoTime(ms), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs)) << ms;
    // Runs about 400 years to each side of 1970. The step is 97 days plus an hour and 7 ms, so the
    // time of day shifts with the date instead of staying at one hour. ASSERT ends the run at the
    // first mismatch, as thousands of steps could fail alike.
    for (qint64 ms = -400LL * 365 * 86'400'000; ms < 400LL * 365 * 86'400'000; ms += 86'400'000LL * 97 + 3'600'007)
        ASSERT_EQ(isoTime(ms), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs)) << ms;
}

// Long replies are written by JsonText and short ones by nlohmann: the client must get the same bytes.
TEST(JsonTextWriter, WritesTheSameBytesAsTheJsonLibrary)
{
    const QString texts[] = {QString(),
                             QStringLiteral("plain"),
                             QStringLiteral("quote \" and back\\slash"),
                             QStringLiteral("tab\tnew\nline\rfeed\f\bbell\x07 del\x7f"),
                             QString(QChar(0)) + QStringLiteral("nul"),
                             QStringLiteral("₹ 1,200 · café"),
                             QStringLiteral("emoji 🧾 / </script>")};
    // Each text goes in twice, once as a QString and once as UTF-8 bytes, because the writer takes
    // both and they must come out the same.
    for (const QString& text : texts) {
        JsonText fromView;
        fromView.text(text);
        EXPECT_EQ(fromView.take().toStdString(), json(text.toStdString()).dump()) << text.toStdString();
        const std::string utf8 = text.toStdString();
        JsonText fromUtf8;
        fromUtf8.text(std::string_view(utf8));
        EXPECT_EQ(fromUtf8.take().toStdString(), json(utf8).dump()) << utf8;
    }
    // The library keeps a whole double recognisable as one: 100.0 is written "100.0" and not
    // "100", and -0.0 keeps its sign. 5e-324 and 1.7976931348623157e308 are the smallest and
    // largest positive doubles.
    const double numbers[] = {0.0, -0.0, 100.0, 0.1, 118.0, 1e21, 1.5e-7, 5e-324, 1.7976931348623157e308, -42.125};
    for (double number : numbers) {
        JsonText out;
        out.number(number);
        EXPECT_EQ(out.take().toStdString(), json(number).dump()) << number;
    }
    JsonText object;
    // -9'007'199'254'740'993 is one past 2^53 in size, so it has no exact double. Written by way
    // of one, it would come out ending in 992.
    object.open('{').key("a").integer(-9'007'199'254'740'993).key("b").open('[');
    object.element().null().element().boolean(true).element().textOrNull(QVariant(QStringLiteral("x")));
    // A QVariant that has the type QString but holds no value must become null, not an empty text.
    object.element().textOrNull(QVariant(QMetaType::fromType<QString>())).close(']');
    object.key("at").time(1'704'462'312'345).close('}');
    const json expected{{"a", -9'007'199'254'740'993},
                        {"b", json::array({nullptr, true, "x", nullptr})},
                        {"at", isoTime(1'704'462'312'345).toStdString()}};
    EXPECT_EQ(object.take().toStdString(), expected.dump());
}

TEST(TimeText, ParseTimeReadsUtcOffsetsAndLocalTexts)
{
    EXPECT_EQ(parseTime(QStringLiteral("2024-04-30T18:30:00.000Z")), 1'714'501'800'000);
    // Midnight at +05:30 is 18:30 UTC of the day before, so this is the same instant as the line
    // above.
    EXPECT_EQ(parseTime(QStringLiteral("2024-05-01T00:00:00+05:30")), 1'714'501'800'000);
    // A text without Z or an offset is read in the machine's own time zone. The expected value is
    // built the same way, so the test holds in whichever zone it runs.
    EXPECT_EQ(parseTime(QStringLiteral("2024-05-03T23:59:59.000")),
              QDateTime(QDate(2024, 5, 3), QTime(23, 59, 59)).toMSecsSinceEpoch()); // local time
    // Digits beyond the milliseconds are dropped: .123456 gives 123 ms.
    EXPECT_EQ(parseTime(QStringLiteral("2024-05-03T23:59:59.123456")),
              QDateTime(QDate(2024, 5, 3), QTime(23, 59, 59, 123)).toMSecsSinceEpoch());
    // The shape alone is not enough: month 13, 30 February and hour 25 are refused. So is a valid
    // time with more text after it, which means the whole text has to be read.
    for (const char* bad :
         {"", "yesterday", "2024-13-01T00:00:00Z", "2024-02-30", "2024-05-01T25:00:00Z", "2024-05-01T00:00:00Z; DROP"})
        EXPECT_FALSE(parseTime(QString::fromLatin1(bad))) << bad;
}

TEST(Multipart, ReadsTextAndFilePartsAndRefusesBrokenFraming)
{
    // The last part before the closing line has no headers and so no name. It comes from file data
    // that contains the boundary on a line of its own: the reader must end the file there and then
    // refuse what follows.
    const QByteArray body
        = "--b\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nTea \"Special\"\r\n"
          "--b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a\\\"b.png\"\r\n"
          "Content-Type: application/octet-stream\r\n\r\n\x89PNG\r\n--b\r\n\r\nstill data\r\n--b--\r\n";
    EXPECT_EQ(multipartBoundary("multipart/form-data; boundary=b"), "b");
    EXPECT_EQ(multipartBoundary("multipart/form-data; boundary=\"b\""), "b");
    EXPECT_TRUE(multipartBoundary("application/json").isEmpty());
    // Cuts out the nameless part, which leaves a well-formed body of two parts. The copy keeps
    // `body` itself as it was, because it serves below as a broken one.
    const QByteArray good = QByteArray(body).replace("--b\r\n\r\nstill data\r\n", "");
    const auto parts = parseMultipart(good, "b");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].name, QStringLiteral("name"));
    EXPECT_EQ((*parts)[0].data, "Tea \"Special\"");
    // A missing file name, as opposed to an empty one, is what tells a text field from a file.
    EXPECT_FALSE((*parts)[0].fileName);
    // The backslash before the quote is an escape in the header and must not reach the file name.
    EXPECT_EQ((*parts)[1].fileName, QStringLiteral("a\"b.png"));
    // The byte 0x89 is not valid UTF-8 on its own, so the data has to pass through undecoded. The
    // line break before the next boundary belongs to the framing and not to the file.
    EXPECT_EQ((*parts)[1].data, QByteArray("\x89PNG"));
    // One bad part refuses the whole body, even when the parts before it were readable, as in the
    // last case.
    for (const QByteArray& broken :
         {QByteArray("no boundary at all"),
          QByteArray("--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nnever closed"),
          QByteArray("--b\r\n\r\nno name\r\n--b--"), body})
        EXPECT_FALSE(parseMultipart(broken, "b")) << broken.constData();
}

} // namespace

namespace {

void answerOk(const kestrova::HttpRequest&, const kestrova::HttpReply& reply)
{
    reply(kestrova::HttpResponse::text(200, "text/plain", "ok"));
}

// Runs `client` on a thread of its own while this thread serves the HTTP layer's event loop.
void withServer(const kestrova::HttpLimits& limits, const std::function<void(quint16)>& client,
                kestrova::HttpHandler handler = answerOk)
{
    // The server belongs to this thread, so the client must run on another: its blocking waits
    // would otherwise stop the very event loop that has to answer it.
    kestrova::HttpServer server(
        1, {}, {}, std::move(handler),
        [](int status, const QString& message) {
            return kestrova::HttpResponse::text(status, "text/plain", message.toUtf8());
        },
        limits);
    // Port 0 lets the system pick a free port, which the client is then told. A failure here
    // returns from this helper only, before the client's thread exists.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    std::atomic<bool> done = false;
    // An ASSERT that fails inside `client` returns from `client` alone, so `done` is still set and
    // the loop below ends.
    std::thread t([&] {
        client(server.serverPort());
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The join comes before the server and the captured references go out of scope.
    t.join();
}

// Connects `socket` to the server and sends `bytes` on it; false when it does not connect.
bool connectAndSend(QTcpSocket& socket, quint16 port, const QByteArray& bytes)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return false;
    // This only queues the bytes. They leave when the caller next waits on the socket, so true
    // means connected and not yet sent.
    socket.write(bytes);
    return true;
}

// Sends `bytes` and returns what has come back once the reply's head is complete or `waitMs` is
// over. The body may still be missing, so callers should look at the head only. The result is
// empty when the connection fails.
QByteArray exchange(quint16 port, const QByteArray& bytes, int waitMs)
{
    QTcpSocket socket;
    if (!connectAndSend(socket, port, bytes))
        return {};
    socket.waitForBytesWritten(2000);
    QByteArray in;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs && !in.contains("\r\n\r\n")) {
        socket.waitForReadyRead(50);
        in += socket.readAll();
    }
    return in;
}

TEST(HttpLayer, HeadersThatDoNotArriveInTimeAreAnswered408)
{
    kestrova::HttpLimits limits;
    limits.requestTimeoutMs = 300;
    withServer(limits, [](quint16 port) {
        EXPECT_TRUE(exchange(port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n", 2000).startsWith("HTTP/1.1 200 "));
        QElapsedTimer clock;
        clock.start();
        // The blank line that ends the headers never comes. The wait of 3000 ms is longer than the
        // 2000 ms allowed below, so the answer has to come from the 300 ms limit.
        const QByteArray slow = exchange(port, "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ", 3000);
        EXPECT_TRUE(slow.startsWith("HTTP/1.1 408 ")) << slow.constData();
        EXPECT_LT(clock.elapsed(), 2000);
    });
}

TEST(HttpLayer, AConnectionIsClosedAfterItsIdleLimitWithoutRequests)
{
    kestrova::HttpLimits limits;
    limits.idleTimeoutMs = 300;
    withServer(limits, [&limits](quint16 port) {
        QTcpSocket client;
        ASSERT_TRUE(connectAndSend(client, port, {}));
        QElapsedTimer clock;
        clock.start();
        // Requests 100 ms apart keep the connection open well past its limit.
        for (int i = 0; i < 8; ++i) {
            client.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
            QByteArray in;
            // The reply is read to its end before the next request, or what was left of it would
            // be taken for the start of the next reply.
            while (!kt::isWholeReply(in) && client.waitForReadyRead(2000))
                in += client.readAll();
            ASSERT_TRUE(in.startsWith("HTTP/1.1 200 ")) << "request " << i << ": " << in.constData();
            QThread::msleep(100);
        }
        // Eight pauses of 100 ms make at least 800 ms, more than twice the limit of 300 ms. A
        // limit counted from the connection's start would have closed it by then.
        EXPECT_GT(clock.elapsed(), 2 * limits.idleTimeoutMs);
        QElapsedTimer quiet;
        quiet.start();
        // The state is looked at first because waitForDisconnected returns false on a socket that
        // is already closed.
        EXPECT_TRUE(client.state() == QAbstractSocket::UnconnectedState || client.waitForDisconnected(5000));
        // The last request came 100 ms before the quiet began: about 200 ms of the limit were left.
        EXPECT_GE(quiet.elapsed(), limits.idleTimeoutMs / 3) << "closed before its limit";
    });
}

} // namespace

namespace {

// A body made on a thread of its own, in parts of 64 KB, with at most 64 KB unsent at a time; one
// that does not end fails once the client has begun to read it.
struct PartsMaker {
    int parts = 0;
    bool ends = true;
    // Counts the parts the writer accepted, over all requests, and not those the client received.
    // It is atomic because the test reads it while a maker may still be running.
    std::atomic<int> written = 0;
    std::atomic<bool> refused = false; // a write failed: the connection was gone
    std::atomic<bool> clientReading = false; // a maker that does not end fails only once this is set
    std::vector<std::thread> threads;

    // The letter changes from part to part, so a lost or swapped part shows in the comparison. It
    // repeats after 26 parts.
    static QByteArray part(int i) { return QByteArray(64 * 1024, char('a' + i % 26)); }
    QByteArray body() const
    {
        QByteArray all;
        for (int i = 0; i < parts; ++i)
            all += part(i);
        return all;
    }
    kestrova::HttpHandler handler()
    {
        return [this](const kestrova::HttpRequest&, const kestrova::HttpReply& reply) {
            // write() can block until the connection has taken earlier parts, so it runs on its
            // own thread and the handler returns at once. `reply` is captured by copy because the
            // handler's reference ends with that return.
            threads.emplace_back([this, reply] {
                kestrova::HttpBodyWriter writer(64 * 1024);
                kestrova::HttpResponse head = kestrova::HttpResponse::text(200, "text/plain", {});
                head.parts = writer.reader();
                // The response goes out before the first write, since the connection needs the
                // reader to take parts from. With one part filling the bound of 64 KB, the second
                // would otherwise have nobody to make room for it.
                reply(head);
                for (int i = 0; i < parts; ++i) {
                    if (!writer.write(part(i))) {
                        refused = true;
                        return;
                    }
                    ++written;
                }
                if (ends)
                    return writer.end();
                // Waits up to 10 seconds for the client. Leaving the function then destroys the
                // writer without end(), and that is how the body counts as failed.
                for (int i = 0; i < 200 && !clientReading; ++i)
                    QThread::msleep(50);
            });
        };
    }
    // The threads use this object, so they are joined before its members go. The maker must be
    // declared before withServer is called: the server's end releases a blocked write, and the
    // join then finishes.
    ~PartsMaker()
    {
        for (std::thread& t : threads)
            t.join();
    }
};

// GET / through Qt's own HTTP client, the one the till uses.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QByteArray body;
};
// Waits in an event loop of its own, as the client's thread runs none. `network` must have been
// made on the calling thread.
Fetched fetch(QNetworkAccessManager& network, quint16 port)
{
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timer still pending when this function returns is
    // dropped with the loop.
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    // A reply that is unfinished here was cut off by the timer, and it is reported as a timeout
    // because it has no error of its own yet.
    Fetched fetched{reply->isFinished() ? reply->error() : QNetworkReply::TimeoutError,
                    reply->isOpen() ? reply->readAll() : QByteArray()};
    reply->deleteLater();
    return fetched;
}

TEST(HttpLayer, ABodyInPartsReachesTheClientWhole)
{
    // 40 parts are 2.5 MB through a bound of 64 KB. With 0 parts the maker ends at once, and the
    // empty body must still arrive as a complete reply.
    for (const int parts : {40 /* held back by its unsent bound again and again */, 0}) {
        PartsMaker maker;
        maker.parts = parts;
        withServer(
            {},
            [&](quint16 port) {
                QNetworkAccessManager network;
                const Fetched first = fetch(network, port);
                EXPECT_EQ(first.error, QNetworkReply::NoError) << parts;
                EXPECT_EQ(first.body, maker.body()) << parts;
                // The connection goes on with the next request once the last part is out.
                const Fetched second = fetch(network, port);
                EXPECT_EQ(second.error, QNetworkReply::NoError) << parts;
                EXPECT_EQ(second.body, maker.body()) << parts;
            },
            maker.handler());
    }
}

TEST(HttpLayer, ABodyWhoseMakerFailsMidwayEndsInAClosedConnectionWithoutItsLastChunk)
{
    PartsMaker maker;
    maker.parts = 3;
    maker.ends = false;
    withServer(
        {},
        [&](quint16 port) {
            QTcpSocket client;
            // Both requests go out together, so the second is already waiting at the server when
            // the first one's body breaks off.
            ASSERT_TRUE(
                connectAndSend(client, port, "GET / HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n"));
            QByteArray in;
            for (int i = 0; i < 100 && client.state() == QAbstractSocket::ConnectedState; ++i) {
                if (client.waitForReadyRead(100))
                    in += client.readAll();
                // The first bytes received let the maker fail. Until then it holds back, so the
                // failure comes in the middle of a reply that is under way.
                maker.clientReading = !in.isEmpty();
            }
            in += client.readAll();
            EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
            const qsizetype headEnd = in.indexOf("\r\n\r\n");
            ASSERT_GT(headEnd, 0);
            EXPECT_TRUE(in.startsWith("HTTP/1.1 200 "));
            EXPECT_TRUE(in.left(headEnd).contains("Transfer-Encoding: chunked"));
            EXPECT_GE(in.size() - headEnd, 3 * 64 * 1024); // the parts made went out
            // Without the last chunk the client can tell a body that broke off from one that
            // ended.
            EXPECT_FALSE(kt::dechunked(in.mid(headEnd + 4))); // but not as a whole body
            EXPECT_EQ(in.count("HTTP/1.1 "), 1); // and the request behind it was not answered
        },
        maker.handler());
}

TEST(HttpLayer, AMakerWaitsForAClientThatStopsReadingOnlyForALimitedTime)
{
    // Each part of 64 bytes is already over the bound of 10, so the writes are held up by the wait
    // of 100 ms and not by the size of the whole.
    kestrova::HttpBodyWriter writer(/*maxUnsentBytes=*/10, /*maxWaitMs=*/100);
    const std::shared_ptr<kestrova::HttpBodyReader> reader = writer.reader();
    // The callback does nothing and nobody calls take() while the maker runs, so no room is ever
    // made.
    reader->attach([] {}); // a connection whose client reads nothing
    auto made = std::async(std::launch::async, [&writer] {
        // A write whose wait runs out still succeeds and its part is kept. Five writes are
        // therefore done in about half a second, with 320 bytes held against a bound of 10.
        for (int i = 0; i < 5; ++i)
            if (!writer.write(QByteArray(64, char('a' + i))))
                return false;
        writer.end();
        return true;
    });
    const bool finished = made.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // The future from std::async waits for its thread when it is destroyed, so a maker still held
    // would hang the test at the ASSERT below.
    if (!finished)
        reader->detach(); // lets the maker go, so that the test can end
    ASSERT_TRUE(finished) << "the maker is held by its client";
    EXPECT_TRUE(made.get());
    const kestrova::HttpBodyReader::Taken taken = reader->take();
    EXPECT_EQ(taken.maker, kestrova::HttpBodyReader::Maker::Ended);
    ASSERT_EQ(taken.parts.size(), 5);
    // The fifth part is whole and in its place: 'a' + 4 is 'e'.
    EXPECT_EQ(taken.parts[4], QByteArray(64, 'e'));
}

TEST(HttpLayer, AClientThatGoesAwayStopsTheMakerOfItsParts)
{
    PartsMaker maker;
    maker.parts = 10'000; // 640 MB, far more than is ever made
    withServer(
        {},
        [&](quint16 port) {
            QTcpSocket client;
            ASSERT_TRUE(connectAndSend(client, port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
            QByteArray in;
            while (!in.contains("\r\n\r\n") && client.waitForReadyRead(5000))
                in += client.readAll();
            ASSERT_TRUE(in.startsWith("HTTP/1.1 200 ")) << in.left(200).constData();
            // abort() drops the connection at once, while the maker still has nearly all its parts
            // to write.
            client.abort();
            // Here, while the server still runs: its end would stop the maker too.
            for (int i = 0; i < 200 && !maker.refused; ++i)
                QThread::msleep(50);
            EXPECT_TRUE(maker.refused);
        },
        maker.handler());
    // The maker stopped because a write was refused and not because it ran out of parts.
    EXPECT_LT(maker.written, maker.parts);
}

} // namespace
