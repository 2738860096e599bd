/*
 * Relays each whole request to a local server over a connection of its own and cuts the client off
 * once the first bytes of the answer arrive. Bytes gather per client in a socket property until
 * readRequest() finds a whole request, which then goes to forward() at once or, while holding,
 * into a queue that release() empties in order.
 */
#include "support/core/reply_dropping_proxy.h"

#include <QPointer>
#include <QTcpSocket>
#include <utility>

ReplyDroppingProxy::ReplyDroppingProxy(quint16 serverPort) : m_serverPort(serverPort)
{
    m_listener.listen(QHostAddress::LocalHost, 0);
    connect(&m_listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = m_listener.nextPendingConnection()) {
            client->setParent(this);
            connect(client, &QTcpSocket::readyRead, this, [this, client] { serve(client); });
        }
    });
}

QString ReplyDroppingProxy::rootUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_listener.serverPort());
}

void ReplyDroppingProxy::serve(QTcpSocket* client)
{
    const QByteArray buffer = client->property("buffer").toByteArray() + client->readAll();
    client->setProperty("buffer", buffer);
    const auto whole = ScriptedHttpServer::readRequest(buffer);
    if (!whole)
        return;
    client->setProperty("buffer", QByteArray());
    const QByteArray bytes = buffer.left(whole->second);
    if (!m_holding) {
        forward(client, whole->first, bytes);
        return;
    }
    // The guarded pointer turns null when the client's socket is deleted, so its held request is
    // then skipped.
    m_held.append([this, client = QPointer<QTcpSocket>(client), request = whole->first, bytes] {
        if (client)
            forward(client, request, bytes);
    });
}

void ReplyDroppingProxy::release()
{
    m_holding = false;
    // The queue is emptied before the loop, so the requests being forwarded sit in a list that
    // nothing else appends to.
    for (const auto& forwardHeld : std::exchange(m_held, {}))
        forwardHeld();
}

void ReplyDroppingProxy::forward(QTcpSocket* client, const ScriptedHttpServer::Received& request,
                                 const QByteArray& bytes)
{
    m_forwarded.append(request);
    // Owned by the client socket, so deleting the client also ends the connection to the server.
    auto* server = new QTcpSocket(client);
    connect(server, &QTcpSocket::connected, server, [server, bytes] { server->write(bytes); });
    // The first bytes of the answer mean the server has finished with the request.
    connect(server, &QTcpSocket::readyRead, client, [client] {
        client->abort();
        client->deleteLater();
    });
    server->connectToHost(QHostAddress::LocalHost, m_serverPort);
}
