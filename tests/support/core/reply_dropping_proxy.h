#pragma once
#include "support/core/scripted_http_server.h"

#include <QList>
#include <QString>
#include <QTcpServer>
#include <functional>

// Stands between the client and a real server: each request is forwarded, and once the server has
// answered, the client's connection is dropped without the reply (a write stored, its answer lost).
class ReplyDroppingProxy : public QObject {
public:
    explicit ReplyDroppingProxy(quint16 serverPort);
    QString rootUrl() const;
    // The requests forwarded to the server, in order.
    const QList<ScriptedHttpServer::Received>& forwarded() const { return m_forwarded; }
    // From now on each request waits here, unanswered, until release() forwards it (a request that
    // lands late).
    void hold() { m_holding = true; }
    void release();

private:
    void serve(QTcpSocket* client);
    void forward(QTcpSocket* client, const ScriptedHttpServer::Received& request, const QByteArray& bytes);

    QTcpServer m_listener;
    quint16 m_serverPort;
    QList<ScriptedHttpServer::Received> m_forwarded;
    bool m_holding = false;
    QList<std::function<void()>> m_held;
};
