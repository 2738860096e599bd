#include "http_connection.h"

#include "http_reply_sender.h"
#include "http_request_reader.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <optional>
#include <sys/socket.h>

namespace kestrova {

namespace {

// A connection's idle limit without a timer restarted on every event: activity only moves a
// time stamp, and the timer, when it fires, waits again for what is left of the limit.
class IdleLimit {
public:
    IdleLimit(int limitMs, std::function<void()> onIdle) : m_limitMs(limitMs), m_onIdle(std::move(onIdle))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { expire(); });
    }

    // The client did something: the limit counts from now.
    void touch()
    {
        m_paused = false;
        m_last = QDeadlineTimer::current().deadline();
        if (!m_timer.isActive())
            m_timer.start(m_limitMs);
    }
    // The connection waits on us, not on the client, until the next touch().
    void pause() { m_paused = true; }

private:
    void expire()
    {
        const qint64 left = m_paused ? m_limitMs : m_last + m_limitMs - QDeadlineTimer::current().deadline();
        if (left > 0)
            m_timer.start(int(left));
        else
            m_onIdle();
    }

    const int m_limitMs;
    const std::function<void()> m_onIdle;
    QTimer m_timer;
    qint64 m_last = 0;
    bool m_paused = false;
};

} // namespace

// One client connection. Requests are read one after the other (pipelined requests wait in
// the socket) and each is answered before the next is parsed. A client that sends requests
// without reading the replies is not read from until its unsent replies drain.
class HttpConnection : public QObject {
public:
    HttpConnection(QTcpSocket* socket, const HttpHandler& handler, const HttpErrorBody& errorBody,
                   const HttpLimits& limits, std::shared_ptr<AddressCounter> counter, std::shared_ptr<Mailbox> mailbox)
        : m_socket(socket)
        , m_mailbox(std::move(mailbox))
        , m_id(m_mailbox->add(this))
        , m_handler(handler)
        , m_errorBody(errorBody)
        , m_limits(limits)
        , m_counter(std::move(counter))
        , m_address(socket->peerAddress())
    {
        m_socket->setParent(this);
        // Qt stops reading from the kernel once this much waits unread, so TCP holds the sender back.
        m_socket->setReadBufferSize(64 * 1024);
        // A request that trickles in byte by byte would hold a connection for ever.
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(m_limits.requestTimeoutMs);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            fail(408,
                 QStringLiteral("The request took too long (at most %1 s)").arg(m_limits.requestTimeoutMs / 1000.0));
        });
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        m_drain.setSingleShot(true);
        m_drain.setInterval(m_limits.drainTimeoutMs);
        connect(&m_drain, &QTimer::timeout, this, [this] { m_socket->abort(); });
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
            m_idle.touch(); // a client reading its replies is not idle
            m_sender.written();
            if (m_closing && m_socket->bytesToWrite() == 0)
                closeGently();
            else if (!m_closing && m_socket->bytesToWrite() <= m_limits.maxUnsentBytes)
                onReadyRead(); // resumes a connection held back by its unsent replies
        });
        m_idle.touch();
        if (!m_counter)
            fail(429,
                 QStringLiteral("Too many connections from your address (at most %1)")
                     .arg(m_limits.maxConnectionsPerAddress));
        else
            onReadyRead();
    }

    ~HttpConnection() override
    {
        m_mailbox->remove(m_id);
        if (m_counter)
            m_counter->release(m_address);
    }

    // The handler's answer to the request underway.
    void answer(HttpResponse response)
    {
        if (!m_waiting)
            return;
        if (m_inHandler) { // answered at once: step() sends it
            m_ready = std::move(response);
            return;
        }
        sendAnswer(response);
        onReadyRead();
    }

private:
    void sendAnswer(const HttpResponse& response)
    {
        m_waiting = false;
        m_idle.touch();
        send(response, m_keepAlive);
    }

    // A request is with its handler, or its reply's parts are still coming.
    bool answering() const { return m_waiting || m_sender.sendingParts(); }

    void onReadyRead()
    {
        if (m_closing)
            return drain();
        if (answering())
            return; // the next request stays in the socket until this one is answered
        if (!repliesPiledUp()) {
            if (m_socket->bytesAvailable() > 0) {
                m_reader.append(m_socket->readAll());
                m_idle.touch();
            }
            while (!m_closing && !answering() && !repliesPiledUp() && step()) {}
        }
        // The deadline runs while a request is part read; a held-back one waits on its client.
        const bool underway = !m_closing && !answering() && !repliesPiledUp() && m_reader.underway();
        if (!underway)
            m_deadline.stop();
        else if (!m_deadline.isActive())
            m_deadline.start();
    }

    bool repliesPiledUp() const { return m_socket->bytesToWrite() > m_limits.maxUnsentBytes; }

    // Reads and answers at most one request; true when another may follow.
    bool step()
    {
        HttpRequestReader::Step read = m_reader.next();
        if (read.wantsContinue)
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        if (read.refusal) {
            fail(read.refusal->status, read.refusal->message);
            return false;
        }
        if (!read.request)
            return false;
        m_keepAlive = read.keepAlive;
        m_deadline.stop(); // the next request has its own

        HttpRequest request = std::move(*read.request);
        request.peer = m_address;
        m_waiting = true;
        m_idle.pause(); // a slow answer is ours, not the client's
        m_inHandler = true;
        try {
            m_handler(std::move(request), m_mailbox->replyTo(m_id));
        } catch (...) {
            m_ready = m_errorBody(500, QStringLiteral("Internal server error"));
        }
        m_inHandler = false;
        if (!m_ready)
            return false; // answered later, through the mailbox
        const HttpResponse response = std::move(*m_ready);
        m_ready.reset();
        sendAnswer(response);
        return !m_closing && !m_sender.sendingParts();
    }

    // The last reply is out: end our side, and drop what the client still sends until it closes.
    void closeGently()
    {
        if (m_drain.isActive())
            return;
        m_deadline.stop();
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        m_drain.start();
        drain();
    }

    void drain()
    {
        if (!m_drain.isActive())
            return; // the reply is still on its way; the rest of the request waits in the kernel
        m_drained += m_socket->skip(m_socket->bytesAvailable());
        if (m_drained > m_limits.maxDrainBytes)
            m_socket->abort();
    }

    void fail(int status, const QString& message)
    {
        if (m_closing)
            return;
        send(m_errorBody(status, message), false);
    }

    void send(const HttpResponse& response, bool keepAlive)
    {
        m_sender.send(response, keepAlive);
        if (!keepAlive && !m_sender.sendingParts())
            closeAfterReply();
    }

    void closeAfterReply()
    {
        m_closing = true;
        m_reader.clear();
        if (m_socket->bytesToWrite() == 0)
            closeGently();
    }

    // After the last part the connection goes on with the next request; a body cut short closes it.
    void partsEnded(bool cut, bool keepAlive)
    {
        if (cut) {
            // What is there goes out, then the connection closes without the last chunk: the
            // client sees a body cut short, and no further request is read.
            m_closing = true;
            m_reader.clear();
            m_socket->disconnectFromHost();
            return;
        }
        if (!keepAlive)
            return closeAfterReply();
        onReadyRead();
    }

    QTcpSocket* m_socket;
    std::shared_ptr<Mailbox> m_mailbox;
    quint64 m_id;
    bool m_waiting = false; // a request is with its handler
    bool m_inHandler = false;
    std::optional<HttpResponse> m_ready; // answered while the handler still ran
    const HttpHandler& m_handler;
    const HttpErrorBody& m_errorBody;
    const HttpLimits& m_limits;
    IdleLimit m_idle{m_limits.idleTimeoutMs, [this] { m_socket->abort(); }};
    HttpReplySender m_sender{m_socket, this, [this] { m_idle.touch(); },
                             [this](bool cut, bool keepAlive) { partsEnded(cut, keepAlive); }};
    HttpRequestReader m_reader{m_limits};
    std::shared_ptr<AddressCounter> m_counter;
    QHostAddress m_address;
    QTimer m_deadline;
    QTimer m_drain;
    qint64 m_drained = 0;
    bool m_keepAlive = true;
    bool m_closing = false;
};

HttpReply Mailbox::replyTo(quint64 id)
{
    return [self = shared_from_this(), id, answered = std::make_shared<std::atomic_flag>()](HttpResponse response) {
        if (!answered->test_and_set())
            self->deliver(id, std::move(response));
    };
}

void Mailbox::deliver(quint64 id, HttpResponse response)
{
    if (QThread::currentThread() == m_thread)
        return handOver(id, std::move(response));
    QMutexLocker lock(&m_mutex);
    if (m_worker)
        QMetaObject::invokeMethod(
            m_worker,
            [self = shared_from_this(), id, response = std::move(response)]() mutable {
                self->handOver(id, std::move(response));
            },
            Qt::QueuedConnection);
}

void Mailbox::handOver(quint64 id, HttpResponse response)
{
    if (HttpConnection* connection = m_open.value(id))
        connection->answer(std::move(response));
}

void serveConnection(QTcpSocket* socket, const HttpHandler& handler, const HttpErrorBody& errorBody,
                     const HttpLimits& limits, std::shared_ptr<AddressCounter> counter,
                     std::shared_ptr<Mailbox> mailbox)
{
    new HttpConnection(socket, handler, errorBody, limits, std::move(counter), std::move(mailbox));
}

} // namespace kestrova
