#pragma once
// A receipt printer on the loopback: it records what it is sent and answers the paper status (DLE EOT 4),
// or never reads, or hangs up at once, or closes in the middle of a job, or never takes a connection.
#include "support/core/paper_status_answers.h"

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

class FakePrinter {
public:
    enum class Manner { records, neverReads, hangsUp, closesMidJob, neverConnects };

    // How much of a job a printer that closes mid-job reads first.
    static constexpr qsizetype readsBeforeClosing = 64 * 1024;

    // On `port` of the loopback (a printer switched on again), or on any free one.
    explicit FakePrinter(Manner manner = Manner::records, quint16 port = 0) : m_manner(manner)
    {
        if (m_manner == Manner::neverConnects) {
            // One connection waits in a queue for one: the system drops every later request unanswered.
            m_server.setListenBacklogSize(0);
            m_server.listen(QHostAddress::LocalHost);
            m_server.pauseAccepting();
            m_queued.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
            m_queued.waitForConnected();
            return;
        }
        m_server.listen(QHostAddress::LocalHost, port);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                if (m_manner == Manner::hangsUp) {
                    socket->abort();
                    socket->deleteLater();
                } else if (m_manner == Manner::neverReads) {
                    socket->setReadBufferSize(1); // the bytes stay in the network's buffers
                } else {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(*socket); });
                }
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    // Everything it was sent, over all connections, in the order it read it.
    const QByteArray& received() const { return m_received; }
    // What it answers to each paper status query; nothing for a printer that never answers.
    void answerPaperStatus(std::optional<char> status) { m_answers.answerWith(status); }

private:
    void read(QTcpSocket& socket)
    {
        m_received += socket.readAll();
        socket.write(m_answers.answersTo(m_received));
        if (m_manner == Manner::closesMidJob && m_received.size() >= readsBeforeClosing)
            socket.close();
    }

    Manner m_manner;
    QTcpServer m_server;
    QTcpSocket m_queued;
    QByteArray m_received;
    PaperStatusAnswers m_answers;
};

// A port on the loopback where nothing listens.
inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
