#include "platform/network_printer.h"

#include <QTcpSocket>
#include <memory>
#include <optional>
#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcoroiodevice.h>

namespace {

QString refusal(const QTcpSocket& socket, std::chrono::milliseconds connectLimit)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("the printer refused the connection (is it on?)");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("no printer is known by that name");
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::UnknownSocketError:
        return QStringLiteral("the printer did not answer within %1 s").arg(connectLimit.count() / 1000.0);
    default:
        return socket.errorString();
    }
}

} // namespace

QCoro::Task<PrintOutcome> sendToNetworkPrinter(QString host, quint16 port, QByteArray job,
                                               std::chrono::milliseconds connectLimit,
                                               std::chrono::milliseconds writeLimit)
{
    const auto socket = std::make_unique<QTcpSocket>();
    const bool connected = co_await qCoro(*socket).connectToHost(host, port, QIODevice::ReadWrite,
                                                                 QAbstractSocket::AnyIPProtocol, connectLimit);
    if (!connected)
        co_return PrintOutcome{.reason = refusal(*socket, connectLimit)};
    qint64 written = 0; // what the network took; a failed socket drops the rest of its buffer
    QObject::connect(socket.get(), &QIODevice::bytesWritten, socket.get(),
                     [&written](qint64 bytes) { written += bytes; });
    socket->write(job);
    const auto deadline = std::chrono::steady_clock::now() + writeLimit;
    while (written < job.size()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::optional<qint64> taken;
        if (left.count() > 0 && socket->state() == QAbstractSocket::ConnectedState)
            taken = co_await qCoro(*socket).waitForBytesWritten(left);
        if (!taken) {
            socket->abort();
            co_return PrintOutcome{.reason
                                   = QStringLiteral("the printer took %1 of %2 bytes").arg(written).arg(job.size())};
        }
    }
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(*socket).waitForDisconnected(writeLimit);
    co_return PrintOutcome{.printed = true};
}
