#pragma once
// A receipt printer on the loopback: it records what it is sent, or never reads, or hangs up at once.
#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

class FakePrinter {
public:
    enum class Manner { records, neverReads, hangsUp };

    explicit FakePrinter(Manner manner = Manner::records) : m_manner(manner)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                if (m_manner == Manner::hangsUp) {
                    socket->abort();
                    socket->deleteLater();
                } else if (m_manner == Manner::neverReads) {
                    socket->setReadBufferSize(1); // the bytes stay in the network's buffers
                } else {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                     [this, socket] { m_received += socket->readAll(); });
                }
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    const QByteArray& received() const { return m_received; }

private:
    Manner m_manner;
    QTcpServer m_server;
    QByteArray m_received;
};

// A port on the loopback where nothing listens.
inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
