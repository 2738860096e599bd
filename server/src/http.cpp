#include "http.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>
#include <sys/socket.h>

namespace kestrova {

QString HttpRequest::queryValue(const QString& key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QByteArray HttpRequest::cookie(const QByteArray& name) const
{
    const QByteArray all = header("cookie");
    for (QByteArray part : all.split(';')) {
        part = part.trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq > 0 && part.left(eq).trimmed() == name)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

HttpResponse HttpResponse::text(int status, const QByteArray& contentType, const QByteArray& body)
{
    HttpResponse response;
    response.status = status;
    response.contentType = contentType;
    response.body = body;
    return response;
}

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

namespace {

constexpr qsizetype kCopiedBodyMax = 64 * 1024;

// A method or header name: letters, digits and the few marks HTTP allows.
bool isToken(const QByteArray& text)
{
    static constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || marks.find(c) != std::string_view::npos;
    });
}

// A header value: visible characters, spaces and tabs.
bool isFieldValue(const QByteArray& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return (uchar(c) < 0x20 && c != '\t') || c == 0x7f; });
}

QByteArray withoutCr(const QByteArray& line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

// Open connections per client address, shared by the workers.
class AddressCounter {
public:
    explicit AddressCounter(int max) : m_max(max) {}

    bool acquire(const QHostAddress& address)
    {
        QMutexLocker lock(&m_mutex);
        int& count = m_counts[address];
        if (m_max > 0 && count >= m_max)
            return false;
        ++count;
        return true;
    }

    void release(const QHostAddress& address)
    {
        QMutexLocker lock(&m_mutex);
        if (--m_counts[address] <= 0)
            m_counts.remove(address);
    }

private:
    const int m_max;
    QMutex m_mutex;
    QHash<QHostAddress, int> m_counts;
};

class HttpConnection;

// Where the answers of a worker's connections arrive, from whatever thread computed them. Lives
// as long as its longest holder; once its worker is gone, late answers are dropped.
class Mailbox : public std::enable_shared_from_this<Mailbox> {
public:
    explicit Mailbox(QObject* worker) : m_worker(worker), m_thread(worker->thread()) {}

    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_worker = nullptr;
    }

    // On the worker's thread only.
    quint64 add(HttpConnection* connection)
    {
        m_open.insert(++m_last, connection);
        return m_last;
    }
    void remove(quint64 id) { m_open.remove(id); }

    HttpReply replyTo(quint64 id)
    {
        return [self = shared_from_this(), id, answered = std::make_shared<std::atomic_flag>()](HttpResponse response) {
            if (!answered->test_and_set())
                self->deliver(id, std::move(response));
        };
    }

private:
    void deliver(quint64 id, HttpResponse response)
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
    void handOver(quint64 id, HttpResponse response);

    QMutex m_mutex;
    QObject* m_worker;
    QThread* const m_thread;
    QHash<quint64, HttpConnection*> m_open;
    quint64 m_last = 0;
};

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

// One client connection. Requests are read one after the other (pipelined requests wait in
// the socket) and each is answered before the next is parsed. A client that sends requests
// without reading the replies is not read from until its unsent replies drain.
class HttpConnection : public QObject {
public:
    // `counter`: the count this connection holds for its client address, released when it ends;
    // none when the address had too many connections, and then the connection is refused.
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
            if (m_parts)
                m_parts->unsent(m_socket->bytesToWrite());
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
        if (m_parts)
            m_parts->detach();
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
    bool answering() const { return m_waiting || m_parts; }

    void onReadyRead()
    {
        if (m_closing)
            return drain();
        if (answering())
            return; // the next request stays in the socket until this one is answered
        if (!repliesPiledUp()) {
            if (m_socket->bytesAvailable() > 0) {
                m_buffer.append(m_socket->readAll());
                m_idle.touch();
            }
            while (!m_closing && !answering() && !repliesPiledUp() && step()) {}
        }
        // The deadline runs while a request is part read; a held-back one waits on its client.
        const bool underway = !m_closing && !answering() && !repliesPiledUp() && (m_headDone || !m_buffer.isEmpty());
        if (!underway)
            m_deadline.stop();
        else if (!m_deadline.isActive())
            m_deadline.start();
    }

    bool repliesPiledUp() const { return m_socket->bytesToWrite() > m_limits.maxUnsentBytes; }

    // Parses and answers at most one request from the buffer; true when another may follow.
    bool step()
    {
        if (!m_headDone) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > m_limits.maxHeaderBytes)
                    fail(431, QStringLiteral("Request headers are too large"));
                return false;
            }
            if (end > m_limits.maxHeaderBytes) {
                fail(431, QStringLiteral("Request headers are too large"));
                return false;
            }
            if (!parseHead(m_buffer.left(end)))
                return false;
            m_buffer.remove(0, end + 4);
            m_headDone = true;
            if (m_bodyLength > 0 && m_request.header("expect").toLower() == "100-continue")
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        if (m_buffer.size() < m_bodyLength)
            return false;
        m_request.body = m_buffer.left(m_bodyLength);
        m_buffer.remove(0, m_bodyLength);
        m_headDone = false;
        m_deadline.stop(); // the next request has its own

        HttpRequest request = std::move(m_request);
        m_request = HttpRequest{};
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
        return !m_closing && !m_parts;
    }

    bool parseHead(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) { // the last one lost its CR LF to the blank line
            if (!lines[i].endsWith('\r')) {
                fail(400, QStringLiteral("Lines must end with CR LF"));
                return false;
            }
        }
        const QList<QByteArray> requestLine = withoutCr(lines.value(0)).split(' ');
        if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()) {
            fail(400, QStringLiteral("Malformed request line"));
            return false;
        }
        if (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0") {
            fail(400, QStringLiteral("Only HTTP/1.0 and HTTP/1.1 are served"));
            return false;
        }
        m_request = HttpRequest{};
        m_request.method = requestLine[0];
        m_request.target = requestLine[1];
        m_request.http10 = requestLine[2] == "HTTP/1.0";
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = withoutCr(lines[i]);
            const qsizetype colon = line.indexOf(':');
            // No space before the colon, no folded lines, no control characters in the value.
            if (colon <= 0 || !isToken(line.left(colon)) || !isFieldValue(line.mid(colon + 1))) {
                fail(400, QStringLiteral("Malformed header line"));
                return false;
            }
            const QByteArray name = line.left(colon).toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (m_request.headers.contains(name)) {
                if (name == "content-length" || name == "host") {
                    fail(400, QStringLiteral("Repeated header"));
                    return false;
                }
                m_request.headers[name] += (name == "cookie" ? "; " : ", ") + value;
            } else {
                m_request.headers.insert(name, value);
            }
        }
        if (requestLine[2] == "HTTP/1.1" && !m_request.headers.contains("host")) {
            fail(400, QStringLiteral("An HTTP/1.1 request needs a Host header"));
            return false;
        }
        if (!m_request.target.startsWith('/')) {
            fail(400, QStringLiteral("Malformed request target"));
            return false;
        }
        const qsizetype q = m_request.target.indexOf('?');
        m_request.rawPath = q < 0 ? m_request.target : m_request.target.left(q);
        if (q >= 0)
            m_request.query = QUrlQuery(QString::fromUtf8(m_request.target.mid(q + 1)));
        for (const QByteArray& segment : m_request.rawPath.split('/'))
            if (QString decoded = QUrl::fromPercentEncoding(segment); !decoded.isEmpty())
                m_request.segments.append(std::move(decoded));

        const bool http10 = requestLine[2] == "HTTP/1.0";
        const QByteArray connection = m_request.header("connection").toLower();
        m_keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");

        if (!m_request.header("transfer-encoding").isEmpty()) {
            fail(411, QStringLiteral("Send the body with a Content-Length"));
            return false;
        }
        m_bodyLength = 0;
        if (m_request.headers.contains("content-length")) {
            const QByteArray text = m_request.header("content-length");
            bool ok = !text.isEmpty() && text.size() <= 15;
            for (char c : text)
                ok = ok && c >= '0' && c <= '9';
            if (!ok) {
                fail(400, QStringLiteral("Malformed Content-Length"));
                return false;
            }
            m_bodyLength = text.toLongLong();
        }
        const qsizetype limit = m_limits.maxBody ? m_limits.maxBody(m_request.method, m_request.segments) : 1 << 20;
        if (m_bodyLength > limit) {
            fail(413, QStringLiteral("The request body is too large (at most %1 bytes)").arg(limit));
            return false;
        }
        return true;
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
        QByteArray out;
        out.reserve(std::min(response.body.size(), kCopiedBodyMax) + 256);
        out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        if (!response.contentType.isEmpty())
            out += "Content-Type: " + response.contentType + "\r\n";
        if (response.parts)
            out += "Transfer-Encoding: chunked\r\n";
        else
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        if (!keepAlive)
            out += "Connection: close\r\n";
        out += "\r\n";
        if (response.parts) {
            m_socket->write(out);
            m_partsKeepAlive = keepAlive;
            m_parts = response.parts;
            m_idle.touch(); // from here the client reads the parts
            m_parts->attach([this] {
                QMetaObject::invokeMethod(
                    this, [this] { sendParts(); }, Qt::QueuedConnection);
            });
            return;
        }
        // A long body goes to the socket as it is, shared rather than copied behind the head.
        if (response.body.size() > kCopiedBodyMax) {
            m_socket->write(out);
            m_socket->write(response.body);
        } else {
            out += response.body;
            m_socket->write(out);
        }
        if (!keepAlive)
            closeAfterReply();
    }

    void closeAfterReply()
    {
        m_closing = true;
        m_buffer.clear();
        if (m_socket->bytesToWrite() == 0)
            closeGently();
    }

    // The parts of the reply under way that have come, each as a chunk; after the last the
    // connection goes on with the next request, and a body cut short closes it.
    void sendParts()
    {
        if (!m_parts)
            return;
        const HttpBodyReader::Taken taken = m_parts->take();
        for (const QByteArray& part : taken.parts) {
            m_socket->write(QByteArray::number(part.size(), 16) + "\r\n");
            m_socket->write(part);
            m_socket->write("\r\n");
        }
        m_idle.touch();
        if (taken.maker == HttpBodyReader::Maker::Writing) {
            m_parts->unsent(m_socket->bytesToWrite());
            return;
        }
        m_parts->detach();
        m_parts.reset();
        if (taken.maker == HttpBodyReader::Maker::Failed) {
            // What is there goes out, then the connection closes without the last chunk: the
            // client sees a body cut short, and no further request is read.
            m_closing = true;
            m_buffer.clear();
            m_socket->disconnectFromHost();
            return;
        }
        m_socket->write("0\r\n\r\n");
        if (!m_partsKeepAlive)
            return closeAfterReply();
        onReadyRead();
    }

    QTcpSocket* m_socket;
    std::shared_ptr<Mailbox> m_mailbox;
    quint64 m_id;
    bool m_waiting = false; // a request is with its handler
    bool m_inHandler = false;
    std::optional<HttpResponse> m_ready; // answered while the handler still ran
    std::shared_ptr<HttpBodyReader> m_parts; // of the reply under way
    bool m_partsKeepAlive = true;
    const HttpHandler& m_handler;
    const HttpErrorBody& m_errorBody;
    const HttpLimits& m_limits;
    IdleLimit m_idle{m_limits.idleTimeoutMs, [this] { m_socket->abort(); }};
    std::shared_ptr<AddressCounter> m_counter;
    QHostAddress m_address;
    QTimer m_deadline;
    QTimer m_drain;
    qint64 m_drained = 0;
    QByteArray m_buffer;
    HttpRequest m_request;
    bool m_headDone = false;
    bool m_keepAlive = true;
    bool m_closing = false;
    qsizetype m_bodyLength = 0;
};

void Mailbox::handOver(quint64 id, HttpResponse response)
{
    if (HttpConnection* connection = m_open.value(id))
        connection->answer(std::move(response));
}

class HttpWorker : public QObject {
public:
    HttpWorker(HttpHandler handler, HttpErrorBody errorBody, HttpLimits limits,
               std::shared_ptr<AddressCounter> connections)
        : m_handler(std::move(handler))
        , m_errorBody(std::move(errorBody))
        , m_limits(std::move(limits))
        , m_connections(std::move(connections))
    {}
    ~HttpWorker() override
    {
        if (m_mailbox)
            m_mailbox->close();
    }

    void adopt(qintptr descriptor)
    {
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (!m_mailbox)
            m_mailbox = std::make_shared<Mailbox>(this); // here, on the worker's own thread
        const bool admitted = m_connections->acquire(socket->peerAddress());
        new HttpConnection(socket, m_handler, m_errorBody, m_limits, admitted ? m_connections : nullptr, m_mailbox);
    }

private:
    HttpHandler m_handler;
    HttpErrorBody m_errorBody;
    HttpLimits m_limits;
    std::shared_ptr<AddressCounter> m_connections;
    std::shared_ptr<Mailbox> m_mailbox;
};

HttpServer::HttpServer(int workerCount, std::function<void()> threadStart, std::function<void()> threadStop,
                       HttpHandler handler, HttpErrorBody errorBody, HttpLimits limits, QObject* parent)
    : QTcpServer(parent)
    , m_connections(std::make_shared<AddressCounter>(limits.maxConnectionsPerAddress))
{
    for (int i = 0; i < std::max(1, workerCount); ++i) {
        auto thread = std::make_unique<QThread>();
        auto* worker = new HttpWorker(handler, errorBody, limits, m_connections);
        worker->moveToThread(thread.get());
        QObject::connect(thread.get(), &QThread::started, worker, [threadStart] {
            if (threadStart)
                threadStart();
        });
        QObject::connect(thread.get(), &QThread::finished, worker, [worker, threadStop] {
            // Connections are children of nothing: they die with the thread's objects.
            if (threadStop)
                threadStop();
            delete worker;
        });
        thread->start();
        m_workers.push_back(worker);
        m_threads.push_back(std::move(thread));
    }
}

HttpServer::~HttpServer()
{
    close();
    for (auto& thread : m_threads) {
        thread->quit();
        thread->wait();
    }
}

void HttpServer::incomingConnection(qintptr descriptor)
{
    HttpWorker* worker = m_workers[m_next++ % m_workers.size()];
    QMetaObject::invokeMethod(
        worker, [worker, descriptor] { worker->adopt(descriptor); }, Qt::QueuedConnection);
}

} // namespace kestrova
