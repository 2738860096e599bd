#pragma once
// A small HTTP/1.1 server on QtNetwork: keep-alive, Content-Length bodies with a limit that
// is checked before the body is read, and a pool of worker threads, each with its own event
// loop (and so its own database connection). A handler starts on the worker that owns the
// socket and may answer later from any thread; the worker serves its other connections meanwhile.
#include "http_parts.h"

#include <QByteArray>
#include <QHostAddress>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QThread>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <vector>

namespace kestrova {

struct HttpRequest {
    QByteArray method;
    QByteArray target; // as sent: path and query
    bool http10 = false; // an HTTP/1.0 request: its reply cannot come in parts
    QByteArray rawPath; // before '?', still percent-encoded
    QStringList segments; // the path routed on: rawPath split at '/', percent-decoded, empty segments dropped
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QHostAddress peer; // the client's address

    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
    QString queryValue(const QString& key) const;
    bool hasQuery(const QString& key) const { return query.hasQueryItem(key); }
    QByteArray cookie(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Set: the body comes in parts through this after the head, and `body` is not sent.
    std::shared_ptr<HttpBodyReader> parts;
    // False: the reply of a request that stored nothing (a dry run), not kept under its request key.
    bool keepUnderRequestKey = true;

    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append({name, value}); }
    static HttpResponse text(int status, const QByteArray& contentType, const QByteArray& body);
};

const char* reasonPhrase(int status);

struct HttpLimits {
    qsizetype maxHeaderBytes = 16 * 1024;
    int idleTimeoutMs = 60'000;
    int requestTimeoutMs = 30'000; // from the first byte of a request to the end of its body
    int maxConnectionsPerAddress = 64; // 0: no cap (behind a proxy every client has its address)
    // After an early refusal the rest of the request is read and dropped for at most this long
    // and this much, so the client reads the refusal instead of a reset.
    int drainTimeoutMs = 2'000;
    qint64 maxDrainBytes = 32 * 1024 * 1024;
    // While more than this many reply bytes wait unsent, the connection reads no further requests.
    qint64 maxUnsentBytes = 1024 * 1024;
    // The largest body accepted for a request line; larger ones are answered with 413
    // before their body is read.
    std::function<qsizetype(const QByteArray& method, const QStringList& segments)> maxBody;
};

// Answers one request from any thread; only its first call counts. The answer to a connection
// that has closed meanwhile is dropped. The connection reads no further request until it is
// answered and, for a reply in parts, until the parts have ended.
using HttpReply = std::function<void(HttpResponse)>;
using HttpHandler = std::function<void(HttpRequest, HttpReply)>;
// Builds the reply for a request refused by the HTTP layer itself (bad syntax, too large).
using HttpErrorBody = std::function<HttpResponse(int status, const QString& message)>;

class HttpWorker;
class AddressCounter;

class HttpServer : public QTcpServer {
    Q_OBJECT
public:
    HttpServer(int workerCount, std::function<void()> threadStart, std::function<void()> threadStop,
               HttpHandler handler, HttpErrorBody errorBody, HttpLimits limits, QObject* parent = nullptr);
    ~HttpServer() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<HttpWorker*> m_workers;
    std::shared_ptr<AddressCounter> m_connections;
    size_t m_next = 0;
};

} // namespace kestrova
