#include "platform/network_printer.h"

#include "platform/printer_replies.h"

#include <QTcpSocket>

using namespace printer_replies;

namespace {

QString connectionFailure(const QTcpSocket& socket, std::chrono::milliseconds connectLimit)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("the printer refused the connection (is it on?)");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("no printer is known by that name");
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::UnknownSocketError:
        return noAnswerWithin(connectLimit);
    default:
        return socket.errorString();
    }
}

// Writes `bytes` before `deadline`; returns how many the network took (a failed socket drops the rest
// of its buffer, so they are counted as they go).
qint64 writeToSocketBefore(QTcpSocket& socket, const QByteArray& bytes, std::chrono::steady_clock::time_point deadline)
{
    qint64 taken = 0;
    const auto counter
        = QObject::connect(&socket, &QIODevice::bytesWritten, [&taken](qint64 count) { taken += count; });
    socket.write(bytes);
    while (taken < bytes.size()) {
        const auto left = timeLeft(deadline);
        if (left.count() == 0 || socket.state() != QAbstractSocket::ConnectedState
            || !socket.waitForBytesWritten(int(left.count())))
            break;
    }
    QObject::disconnect(counter);
    return taken;
}

// The paper status after the job; nothing when the printer does not answer in time (many never do).
std::optional<QString> askPaperOverSocket(QTcpSocket& socket, std::chrono::milliseconds limit)
{
    const auto deadline = deadlineAfter(limit);
    socket.readAll(); // what the printer said before the question is no answer to it
    const QByteArray query = paperStatusQuery();
    if (writeToSocketBefore(socket, query, deadline) < query.size())
        return std::nullopt;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(timeLeft(deadline).count())))
        return std::nullopt;
    char answer = 0;
    if (!socket.getChar(&answer))
        return std::nullopt;
    return paperProblem(answer);
}

} // namespace

PrintOutcome sendToNetworkPrinter(const QString& host, quint16 port, const QByteArray& job, const PrintLimits& limits)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(int(limits.connect.count())))
        return {.reason = connectionFailure(socket, limits.connect)};
    const qint64 taken = writeToSocketBefore(socket, job, deadlineAfter(limits.write));
    if (taken < job.size()) {
        socket.abort();
        return partlyTaken(taken, job.size());
    }
    const std::optional<QString> paper = askPaperOverSocket(socket, limits.status);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(int(limits.status.count()));
    if (paper)
        return {.reason = *paper};
    return {.printed = true};
}
