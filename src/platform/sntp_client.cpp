/*
 * Asks a time server how far the local clock is off and corrects the local time by the answer. The
 * measuring coroutine connects a UDP socket, sends one request and hands each datagram to the
 * packet functions until one passes their checks or the time is up. One deadline covers all the
 * waits. The send time ties the steps together: it goes out in the request, must come back in the
 * reply and enters the offset.
 */
#include "platform/sntp_client.h"

#include "common/logging.h"
#include "common/service_settings.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QScopeGuard>
#include <QUdpSocket>
#include <QUrl>
#include <QtEndian>
#include <qcoro/qcoroabstractsocket.h>

namespace sntp {
namespace {

using std::chrono::microseconds;

constexpr qint64 kSeconds1900To1970 = 2'208'988'800;
constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr int kPacketSize = 48;
constexpr int kOriginAt = 24;
constexpr int kReceiveAt = 32;
constexpr int kTransmitAt = 40;
constexpr char kClientVersion4 = 0x23; // leap 0, version 4, mode 3 (client)
constexpr int kModeServer = 4;
constexpr int kLeapAlarm = 3; // the server's clock is not synchronised

} // namespace

QByteArray timestamp(Microseconds since1970)
{
    const qint64 micros = since1970.count();
    const auto seconds = quint32(quint64(micros / kMicrosPerSecond + kSeconds1900To1970)); // wraps in 2036: era 1
    // Half a second, 500'000 µs, becomes 0x80000000. The division rounds down, so a trip through
    // both conversions can lose a microsecond: 1 µs gives 4294, which reads back as 0.
    const auto fraction = quint32((quint64(micros % kMicrosPerSecond) << 32) / kMicrosPerSecond);
    QByteArray bytes(8, '\0');
    qToBigEndian(seconds, bytes.data());
    qToBigEndian(fraction, bytes.data() + 4);
    return bytes;
}

Microseconds fromTimestamp(const QByteArray& eightBytes)
{
    const quint32 seconds = qFromBigEndian<quint32>(eightBytes.constData());
    const quint32 fraction = qFromBigEndian<quint32>(eightBytes.constData() + 4);
    // Seconds without the top bit belong to the era that starts in 2036.
    const qint64 since1900 = (seconds & 0x8000'0000u) ? qint64(seconds) : qint64(seconds) + (qint64(1) << 32);
    const qint64 micros = qint64((quint64(fraction) * kMicrosPerSecond) >> 32);
    return Microseconds((since1900 - kSeconds1900To1970) * kMicrosPerSecond + micros);
}

QByteArray request(Microseconds sent)
{
    QByteArray packet(kPacketSize, '\0');
    packet[0] = kClientVersion4;
    packet.replace(kTransmitAt, 8, timestamp(sent));
    return packet;
}

// The size is checked first because all later reads use fixed places in the packet.
std::optional<microseconds> offsetOf(const QByteArray& reply, Microseconds sent, Microseconds received)
{
    if (reply.size() < kPacketSize)
        return std::nullopt;
    const auto first = quint8(reply[0]);
    const int leap = first >> 6;
    const int version = (first >> 3) & 7;
    const int mode = first & 7;
    const auto stratum = quint8(reply[1]); // 0: a refusal ("kiss of death"); 16 and above: unsynchronised
    const QByteArray transmit = reply.mid(kTransmitAt, 8);
    // The server echoes the request's transmit time as origin, which ties the reply to this
    // request. The raw bytes are compared, since converting back could differ by a microsecond.
    if (mode != kModeServer || leap == kLeapAlarm || version < 1 || version > 4 || stratum == 0 || stratum > 15
        || reply.mid(kOriginAt, 8) != timestamp(sent) || transmit == QByteArray(8, '\0'))
        return std::nullopt;
    const Microseconds serverReceived = fromTimestamp(reply.mid(kReceiveAt, 8));
    const Microseconds serverSent = fromTimestamp(transmit);
    // The mean of both directions cancels the travel time if it is equal each way. In ms: sent 0,
    // server received 250, server sent 260, received 100 gives (250 + 160) / 2 = 205.
    return ((serverReceived - sent) + (serverSent - received)) / 2;
}

} // namespace sntp

namespace {

sntp::Microseconds sinceEpoch()
{
    return std::chrono::duration_cast<sntp::Microseconds>(std::chrono::system_clock::now().time_since_epoch());
}

std::chrono::milliseconds remaining(const QDeadlineTimer& deadline)
{
    // Clamped because Qt takes a negative wait as one without a limit.
    return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

QCoro::Task<std::optional<std::chrono::microseconds>> SntpClient::measureOffset()
{
    // With a scheme in front QUrl can split host and port; a setting without a port gets 123.
    const QUrl server(QStringLiteral("ntp://") + settings::timeServer());
    const QDeadlineTimer deadline(m_wait);
    auto* socket = new QUdpSocket; // awaited signals are delivered later: deleteLater, never delete
    // Runs on every way out of the coroutine, the early returns included.
    const auto release = qScopeGuard([socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->connectToHost(server.host(), quint16(server.port(123)));
    // For UDP this covers the name look-up and setting the peer; it does not show that a server
    // answers there.
    const bool connected = co_await qCoro(socket).waitForConnected(remaining(deadline));
    if (!connected) {
        qCInfo(lcNet) << "time server" << server.host() << "not reached:" << socket->errorString();
        co_return std::nullopt;
    }
    // Taken right before the write, as any delay in between would count as travel time.
    const sntp::Microseconds sent = sinceEpoch();
    socket->write(sntp::request(sent));
    while (!deadline.hasExpired()) {
        const bool ready = co_await qCoro(socket).waitForReadyRead(remaining(deadline));
        if (!ready)
            break;
        // One wake-up can stand for several datagrams. A refused one does not end the wait, so the
        // real answer can still follow.
        while (socket->hasPendingDatagrams()) {
            const QByteArray reply = socket->receiveDatagram().data();
            const std::optional<std::chrono::microseconds> offset = sntp::offsetOf(reply, sent, sinceEpoch());
            if (offset)
                co_return offset;
            qCInfo(lcNet) << "time server: ignored a datagram that is no answer to the request";
        }
    }
    qCInfo(lcNet) << "time server" << server.host() << "did not answer in time";
    co_return std::nullopt;
}

QCoro::Task<QDateTime> SntpClient::now()
{
    const std::optional<std::chrono::microseconds> offset = co_await measureOffset();
    // Read after the wait, so the time spent measuring is already in it. Without an offset the
    // local time is returned unchanged.
    const QDateTime local = QDateTime::currentDateTime();
    co_return offset ? local.addMSecs(offset->count() / 1000) : local;
}
