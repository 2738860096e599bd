/*
 * Answers HTTP requests on loopback from a table of scripts, and provides two addresses for failed
 * connections: one that hangs and one that refuses. Bytes of a connection gather in a socket
 * property until readRequest() finds a whole request; serve() then records it, looks up its
 * answer, writes the reply and closes, or leaves the connection open for a silent answer. The
 * server works through Qt signals, so a test has to keep the event loop turning, as
 * waitForRequest() does, for requests to arrive.
 */
#include "support/core/scripted_http_server.h"

#include "support/core/wait_until.h"

#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ScriptedHttpServer::ScriptedHttpServer(quint16 port)
{
    m_server.listen(QHostAddress::LocalHost, port);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            ++m_openConnections;
            // A silent answer keeps its connection in the count until the client goes away, since
            // nothing here closes it.
            connect(socket, &QTcpSocket::disconnected, this, [this] { --m_openConnections; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QString ScriptedHttpServer::rootUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

QStringList ScriptedHttpServer::receivedTargets() const
{
    QStringList targets;
    for (const Received& request : m_received)
        targets << QString::fromUtf8(request.target);
    return targets;
}

QList<QByteArray> ScriptedHttpServer::bodiesSentTo(const QByteArray& target) const
{
    QList<QByteArray> bodies;
    for (const Received& request : m_received)
        if (request.target == target)
            bodies << request.body;
    return bodies;
}

bool ScriptedHttpServer::waitForRequest(const QByteArray& target, int milliseconds) const
{
    return waitUntil([&] { return receivedTargets().contains(QString::fromUtf8(target)); }, milliseconds);
}

std::optional<std::pair<ScriptedHttpServer::Received, qsizetype>>
ScriptedHttpServer::readRequest(const QByteArray& buffer)
{
    // With a head of 40 bytes before the blank line and a Content-Length of 5, the request is
    // whole at 40 + 4 + 5 = 49 bytes, and 49 is the length returned.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    Received request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // A request without this header counts as having no body and is whole at the blank line.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length);
    return std::pair(std::move(request), headerEnd + 4 + length);
}

void ScriptedHttpServer::serve(QTcpSocket* socket)
{
    const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const auto whole = readRequest(buffer);
    if (!whole)
        return;
    const Received& request = whole->first;
    socket->setProperty("buffer", QByteArray());
    // Recorded before the lookup, so requests that get a 404 or no answer at all are listed too.
    m_received.append(request);

    const QByteArray path = request.target.split('?').first();
    // The full target wins over the bare path: for "/a?x=1" a script under "/a?x=1" is taken
    // before one under "/a".
    const auto script = m_answers.contains(request.target) ? m_answers.find(request.target) : m_answers.find(path);
    const Answer answer = script == m_answers.end() ? Answer{404, R"({"message":"no such path"})"} : (*script)(request);
    if (answer.silent)
        return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    for (const auto& [name, value] : answer.headers)
        reply += name + ": " + value + "\r\n";
    reply
        += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    // disconnectFromHost() waits until the pending bytes are written, so the reply is not cut
    // short.
    const auto send = [socket, reply] {
        socket->write(reply);
        socket->disconnectFromHost();
    };
    // The socket is the timer's context: if it is destroyed before the delay is over, the reply is
    // dropped instead of touching a dead object.
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, socket, send);
    else
        send(); // at once, so a test's requests end with the test
}

UnacceptingListener::UnacceptingListener()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 0);
    // The zeroed address asked for port 0, so the system chose one; getsockname() writes it into
    // `address`, which the fillers below connect to.
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so connect() returns at once even when the backlog is full. The fillers
        // stay open until the destructor to keep their places in it.
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_fillers.append(filler);
    }
}

UnacceptingListener::~UnacceptingListener()
{
    for (int filler : m_fillers)
        ::close(filler);
    ::close(m_listener);
}

QString UnacceptingListener::rootUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Takes a free port and gives it up again, so connections are refused as long as no other program
// starts listening there.
QString refusingRootUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
