#include "http.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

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
    HttpResponse r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    return r;
}

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// One client connection. Requests are read one after the other (pipelined requests wait in
// the buffer) and each is answered before the next is parsed.
class HttpConnection : public QObject {
public:
    HttpConnection(QTcpSocket* socket, const HttpHandler& handler, const HttpErrorBody& errorBody,
                   const HttpLimits& limits)
        : socket_(socket), handler_(handler), errorBody_(errorBody), limits_(limits)
    {
        socket_->setParent(this);
        idle_.setSingleShot(true);
        idle_.setInterval(limits_.idleTimeoutMs);
        connect(&idle_, &QTimer::timeout, this, [this] { socket_->abort(); });
        // Headers that trickle in byte by byte would hold a connection for ever.
        head_.setSingleShot(true);
        head_.setInterval(limits_.headTimeoutMs);
        connect(&head_, &QTimer::timeout, this, [this] { fail(408, QStringLiteral("The request headers took too long")); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
            if (closing_ && socket_->bytesToWrite() == 0)
                socket_->disconnectFromHost();
        });
        idle_.start();
        onReadyRead();
    }

private:
    void onReadyRead()
    {
        if (closing_)
            return;
        buffer_.append(socket_->readAll());
        idle_.start();
        while (!closing_ && step()) {
        }
        if (closing_ || headDone_ || buffer_.isEmpty())
            head_.stop();
        else if (!head_.isActive())
            head_.start();
    }

    // Parses and answers at most one request from the buffer; true when another may follow.
    bool step()
    {
        if (!headDone_) {
            const qsizetype end = buffer_.indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer_.size() > limits_.maxHeaderBytes)
                    fail(431, QStringLiteral("Request headers are too large"));
                return false;
            }
            if (end > limits_.maxHeaderBytes) {
                fail(431, QStringLiteral("Request headers are too large"));
                return false;
            }
            if (!parseHead(buffer_.left(end)))
                return false;
            buffer_.remove(0, end + 4);
            headDone_ = true;
            if (bodyLength_ > 0 && request_.header("expect").toLower() == "100-continue")
                socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        if (buffer_.size() < bodyLength_)
            return false;
        request_.body = buffer_.left(bodyLength_);
        buffer_.remove(0, bodyLength_);
        headDone_ = false;

        HttpRequest request = std::move(request_);
        request_ = HttpRequest{};
        HttpResponse response;
        try {
            response = handler_(request);
        } catch (...) {
            response = errorBody_(500, QStringLiteral("Internal server error"));
        }
        send(response, keepAlive_);
        return !closing_;
    }

    bool parseHead(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            fail(400, QStringLiteral("Malformed request line"));
            return false;
        }
        request_ = HttpRequest{};
        request_.method = requestLine[0];
        request_.target = requestLine[1];
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty())
                continue;
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                fail(400, QStringLiteral("Malformed header line"));
                return false;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (request_.headers.contains(name)) {
                if (name == "content-length" || name == "host") {
                    fail(400, QStringLiteral("Repeated header"));
                    return false;
                }
                request_.headers[name] += (name == "cookie" ? "; " : ", ") + value;
            } else {
                request_.headers.insert(name, value);
            }
        }
        if (!request_.target.startsWith('/')) {
            fail(400, QStringLiteral("Malformed request target"));
            return false;
        }
        const qsizetype q = request_.target.indexOf('?');
        request_.rawPath = q < 0 ? request_.target : request_.target.left(q);
        if (q >= 0)
            request_.query = QUrlQuery(QString::fromUtf8(request_.target.mid(q + 1)));
        for (const QByteArray& seg : request_.rawPath.split('/').mid(1))
            request_.segments.append(QUrl::fromPercentEncoding(seg));

        const bool http10 = requestLine[2] == "HTTP/1.0";
        const QByteArray connection = request_.header("connection").toLower();
        keepAlive_ = http10 ? connection.contains("keep-alive") : !connection.contains("close");

        if (!request_.header("transfer-encoding").isEmpty()) {
            fail(411, QStringLiteral("Send the body with a Content-Length"));
            return false;
        }
        bodyLength_ = 0;
        if (request_.headers.contains("content-length")) {
            const QByteArray text = request_.header("content-length");
            bool ok = !text.isEmpty() && text.size() <= 15;
            for (char c : text)
                ok = ok && c >= '0' && c <= '9';
            if (!ok) {
                fail(400, QStringLiteral("Malformed Content-Length"));
                return false;
            }
            bodyLength_ = text.toLongLong();
        }
        const qsizetype limit = limits_.maxBody ? limits_.maxBody(request_.method, request_.rawPath) : 1 << 20;
        if (bodyLength_ > limit) {
            fail(413, QStringLiteral("The request body is too large (at most %1 bytes)").arg(limit));
            return false;
        }
        return true;
    }

    void fail(int status, const QString& message)
    {
        send(errorBody_(status, message), false);
    }

    void send(const HttpResponse& r, bool keepAlive)
    {
        QByteArray out;
        out.reserve(r.body.size() + 256);
        out += "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
        if (!r.contentType.isEmpty())
            out += "Content-Type: " + r.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        for (const auto& [name, value] : r.headers)
            out += name + ": " + value + "\r\n";
        if (!keepAlive)
            out += "Connection: close\r\n";
        out += "\r\n";
        out += r.body;
        socket_->write(out);
        if (!keepAlive) {
            closing_ = true;
            buffer_.clear();
            if (socket_->bytesToWrite() == 0)
                socket_->disconnectFromHost();
        }
    }

    QTcpSocket* socket_;
    const HttpHandler& handler_;
    const HttpErrorBody& errorBody_;
    const HttpLimits& limits_;
    QTimer idle_;
    QTimer head_;
    QByteArray buffer_;
    HttpRequest request_;
    bool headDone_ = false;
    bool keepAlive_ = true;
    bool closing_ = false;
    qsizetype bodyLength_ = 0;
};

class HttpWorker : public QObject {
public:
    HttpWorker(HttpHandler handler, HttpErrorBody errorBody, HttpLimits limits)
        : handler_(std::move(handler)), errorBody_(std::move(errorBody)), limits_(std::move(limits))
    {
    }

    void adopt(qintptr descriptor)
    {
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        new HttpConnection(socket, handler_, errorBody_, limits_);
    }

private:
    HttpHandler handler_;
    HttpErrorBody errorBody_;
    HttpLimits limits_;
};

HttpServer::HttpServer(int workerCount, std::function<void()> threadStart, std::function<void()> threadStop,
                       HttpHandler handler, HttpErrorBody errorBody, HttpLimits limits, QObject* parent)
    : QTcpServer(parent)
{
    for (int i = 0; i < std::max(1, workerCount); ++i) {
        auto thread = std::make_unique<QThread>();
        auto* worker = new HttpWorker(handler, errorBody, limits);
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
        workers_.push_back(worker);
        threads_.push_back(std::move(thread));
    }
}

HttpServer::~HttpServer()
{
    close();
    for (auto& thread : threads_) {
        thread->quit();
        thread->wait();
    }
}

void HttpServer::incomingConnection(qintptr descriptor)
{
    HttpWorker* worker = workers_[next_++ % workers_.size()];
    QMetaObject::invokeMethod(worker, [worker, descriptor] { worker->adopt(descriptor); }, Qt::QueuedConnection);
}

} // namespace kestrova
