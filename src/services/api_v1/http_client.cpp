#include "services/api_v1/http_client.h"

#include "common/request_owner.h"
#include "services/api_v1/reply_finished.h"

#include <QHttpMultiPart>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QTcpSocket>

namespace api {
namespace {

json decodeBody(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    json decoded = json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    // A body that is not JSON is kept as text, as it arrived.
    return decoded.is_discarded() ? json(bytes.toStdString()) : decoded;
}

QHttpMultiPart* multipartFrom(const FormData& form)
{
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : form.fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    for (const auto& file : form.files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.fieldName, file.fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        part.setBody(file.content);
        multipart->append(part);
    }
    return multipart;
}

// Aborts a reply that does not connect, or stops receiving, within its limits. The reply itself does
// not tell when its socket connects, so a new connection is mirrored by a probe socket to the same host.
class ReplyWatch : public QObject {
public:
    enum class Expired { none, connect, receive };

    ReplyWatch(QNetworkReply* reply, std::chrono::milliseconds connect, std::chrono::milliseconds receive)
        : QObject(reply)
        , m_reply(reply)
        , m_receive(receive)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, &ReplyWatch::expire);
        QObject::connect(reply, &QNetworkReply::socketStartedConnecting, this, &ReplyWatch::probe);
        QObject::connect(reply, &QNetworkReply::requestSent, this, &ReplyWatch::progress);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyWatch::progress);
        QObject::connect(reply, &QNetworkReply::readyRead, this, &ReplyWatch::progress);
        QObject::connect(reply, &QNetworkReply::finished, this, [this] {
            m_timer.stop();
            m_probe.abort();
        });
        QObject::connect(&m_probe, &QTcpSocket::connected, this, [this] {
            m_probe.abort();
            progress();
        });
        m_timer.start(connect);
    }
    Expired expired() const { return m_expired; }

private:
    void probe()
    {
        m_connecting = true;
        if (m_probe.state() != QAbstractSocket::UnconnectedState)
            return; // a retried request connects again while the first probe is still under way
        const QUrl url = m_reply->url();
        m_probe.connectToHost(url.host(), static_cast<quint16>(url.port(url.scheme() == "https" ? 443 : 80)));
    }
    void progress()
    {
        m_connected = true;
        m_timer.start(m_receive);
    }
    void expire()
    {
        // A reply that never started a connection of its own rides on one that is already open.
        if (!m_connected && !m_connecting) {
            progress();
            return;
        }
        m_expired = m_connected ? Expired::receive : Expired::connect;
        m_reply->abort();
    }

    QNetworkReply* m_reply;
    QTimer m_timer;
    QTcpSocket m_probe;
    std::chrono::milliseconds m_receive;
    bool m_connecting = false;
    bool m_connected = false;
    Expired m_expired = Expired::none;
};

QString describe(const QNetworkReply& reply, const ReplyWatch& watch, std::chrono::milliseconds connect,
                 std::chrono::milliseconds receive, std::optional<int> status)
{
    switch (watch.expired()) {
    case ReplyWatch::Expired::connect:
        return QStringLiteral("The connection timed out after %1 ms").arg(connect.count());
    case ReplyWatch::Expired::receive:
        return QStringLiteral("The server did not answer within %1 ms").arg(receive.count());
    case ReplyWatch::Expired::none:
        break;
    }
    if (status)
        return QStringLiteral("The request failed with status code %1").arg(*status);
    if (reply.error() == QNetworkReply::RemoteHostClosedError
        && reply.operation() != QNetworkAccessManager::GetOperation)
        return QStringLiteral(
            "The connection closed before the server answered. Trying again is safe: nothing is stored twice.");
    return reply.errorString();
}

} // namespace

HttpClient& HttpClient::shared()
{
    static HttpClient* client = new HttpClient; // lives until exit; replies may finish during teardown
    return *client;
}

HttpClient::HttpClient()
{
    // Cookies go through the cookie hook alone.
    m_network.setCookieJar(new QNetworkCookieJar);
    m_network.setAutoDeleteReplies(false);
    // A redirect fails like any other non-2xx reply: a POST must not turn into a GET, nor a cookie follow elsewhere.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
{
    m_connectTimeout = connect;
    m_receiveTimeout = receive;
}

void HttpClient::fail(std::optional<Reply> reply, QString description, bool quiet)
{
    RequestFailure failure(std::move(reply), std::move(description), quiet);
    const auto hooks = m_hooks; // a hook may replace the chain; the error hook marks the failure announced
    for (const auto& hook : hooks)
        hook->onError(failure);
    throw failure;
}

QCoro::Task<Reply> HttpClient::send(QByteArray method, QUrl url, RequestBody body, std::optional<ActionKey> key,
                                    bool quiet)
{
    if (currentRequestOwner().isGone())
        throw RequestFailure::abandoned(); // a flow that goes on after its owner was destroyed
    QNetworkRequest request(url);
    // The network layer resends a request whose connection closes before any reply, and Qt offers no
    // attribute against it: the key makes the server answer such a copy with the first reply.
    if (method != "GET")
        request.setRawHeader("Idempotency-Key", key.value_or(ActionKey::fresh()).text());
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "application/json");
    const auto hooks = m_hooks;
    for (const auto& hook : hooks)
        hook->onRequest(request);

    QNetworkReply* reply = nullptr;
    if (const auto* form = std::get_if<FormData>(&body)) {
        QHttpMultiPart* multipart = multipartFrom(*form);
        reply = m_network.sendCustomRequest(request, method, multipart);
        multipart->setParent(reply);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const auto* data = std::get_if<json>(&body);
        reply = m_network.sendCustomRequest(request, method,
                                            data ? QByteArray::fromStdString(data->dump()) : QByteArray());
    }
    const auto connectLimit = m_connectTimeout;
    const auto receiveLimit = m_receiveTimeout;
    auto* watch = new ReplyWatch(reply, connectLimit, receiveLimit);
    auto* ownership = new RequestOwnership(reply, [reply] { reply->abort(); });

    ++m_underWay;
    co_await ReplyFinished(*reply, *ownership);
    --m_underWay;

    reply->deleteLater();
    if (ownership->isAbandoned())
        throw RequestFailure::abandoned();
    std::optional<int> status;
    if (const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); code.isValid())
        status = code.toInt();
    for (const auto& hook : m_hooks)
        hook->onResponse(*reply);

    std::optional<Reply> received;
    if (status)
        received = Reply{status, decodeBody(reply->readAll())};
    const bool success = status && *status >= 200 && *status <= 299;
    if (success && reply->error() == QNetworkReply::NoError) {
        if (m_successListener)
            m_successListener();
        co_return *received;
    }
    fail(std::move(received), describe(*reply, *watch, connectLimit, receiveLimit, success ? std::nullopt : status),
         quiet);
}

} // namespace api
