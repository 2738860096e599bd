#include "services/api_v1/http_client.h"

#include "common/locator.h"
#include "common/request_owner.h"
#include "services/api_v1/reply_finished.h"

#include <QHttpMultiPart>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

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

// Aborts a reply whose new connection does not connect within its limit: the clock starts when the
// reply starts connecting (again, for a request the network layer sends again) and stops at the first
// sign of the connection. Waiting for data is timed by the network layer's own transfer timer.
class ConnectWatch : public QObject {
public:
    ConnectWatch(QNetworkReply* reply, std::chrono::milliseconds limit) : QObject(reply)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(limit);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, reply] {
            m_expired = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &m_timer, qOverload<>(&QTimer::start));
        QObject::connect(reply, &QNetworkReply::requestSent, &m_timer, &QTimer::stop);
        QObject::connect(reply, &QNetworkReply::uploadProgress, &m_timer, &QTimer::stop);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_timer, &QTimer::stop);
        QObject::connect(reply, &QNetworkReply::readyRead, &m_timer, &QTimer::stop);
        QObject::connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
    }
    bool expired() const { return m_expired; }

private:
    QTimer m_timer;
    bool m_expired = false;
};

QString describe(const QNetworkReply& reply, const ConnectWatch& watch, std::chrono::milliseconds connect,
                 std::chrono::milliseconds receive, std::optional<int> status)
{
    if (watch.expired())
        return QStringLiteral("The connection timed out after %1 ms").arg(connect.count());
    // Cancelled by nobody else: the transfer timer found no data for the receive limit.
    if (reply.error() == QNetworkReply::OperationCanceledError || reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("The server did not answer within %1 ms").arg(receive.count());
    if (status)
        return QStringLiteral("The request failed with status code %1").arg(*status);
    if (reply.error() == QNetworkReply::RemoteHostClosedError
        && reply.operation() != QNetworkAccessManager::GetOperation)
        return QStringLiteral(
            "The connection closed before the server answered. Trying again is safe: nothing is stored twice.");
    return reply.errorString();
}

} // namespace

std::shared_ptr<HttpClient> HttpClient::createDefault()
{
    return unownedInstance(new HttpClient); // lives until exit; replies may finish during teardown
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
    request.setTransferTimeout(static_cast<int>(m_receiveTimeout.count()));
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
    auto* watch = new ConnectWatch(reply, connectLimit);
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
