/*
 * Turns the calls of the services into requests on the HTTP client from the locator. Each helper
 * builds its URL with requestUrl and awaits the client's send, so a failed request reaches the
 * caller as the exception that send throws. The cookie set-up works on the same client and
 * therefore affects the requests of every instance.
 */
#include "services/api_v1/api_v1_service.h"

#include "common/locator.h"
#include "common/service_settings.h"
#include "services/api_v1/cookie_hook.h"
#include "services/api_v1/custom_interceptor.h"
#include "services/api_v1/http_client.h"

#include <QRegularExpression>

namespace {

// Form data wins when both are given. With neither, the variant stays at its empty state, which
// the client sends as an empty body.
api::RequestBody bodyOf(std::optional<api::json> data, std::optional<api::FormData> formData)
{
    if (formData)
        return std::move(*formData);
    if (data)
        return std::move(*data);
    return {};
}

} // namespace

QUrl ApiV1Service::requestUrl(const QString& path, const QueryParameters& queryParameters)
{
    QString text = settings::apiRootUrl() + QStringLiteral("/api/v1") + path;
    const qsizetype authorityStart = text.indexOf(QStringLiteral("://"));
    const qsizetype pathStart = text.indexOf('/', authorityStart < 0 ? 0 : authorityStart + 3);
    qsizetype queryStart = text.indexOf('?');
    if (queryStart < 0)
        queryStart = text.size();
    if (pathStart >= 0 && pathStart < queryStart) {
        QString pathPart = text.mid(pathStart, queryStart - pathStart);
        pathPart.replace(QRegularExpression(QStringLiteral("/{2,}")), QStringLiteral("/"));
        text = text.left(pathStart) + pathPart + text.mid(queryStart);
    }
    for (const auto& [key, value] : queryParameters) {
        // A path that already carries a query is extended with "&"; otherwise the first parameter
        // brings the "?" and the later ones "&".
        text += text.contains('?') ? '&' : '?';
        text += api::queryValue(key) + '=' + api::queryValue(value);
    }
    return QUrl(text);
}

QCoro::Task<api::Reply> ApiV1Service::getRequest(QString path, QueryParameters queryParameters)
{
    // No key is passed, since the client sets the key header only for methods other than GET.
    co_return co_await locator.get<api::HttpClient>().send("GET", requestUrl(path, queryParameters));
}

QCoro::Task<api::Reply> ApiV1Service::postRequest(QString path, std::optional<api::json> data,
                                                  std::optional<api::FormData> formData,
                                                  std::optional<api::ActionKey> key)
{
    co_return co_await locator.get<api::HttpClient>().send(
        "POST", requestUrl(path), bodyOf(std::move(data), std::move(formData)), std::move(key));
}

QCoro::Task<api::Reply> ApiV1Service::putRequest(QString path, std::optional<api::json> data,
                                                 std::optional<api::FormData> formData,
                                                 std::optional<api::ActionKey> key)
{
    co_return co_await locator.get<api::HttpClient>().send(
        "PUT", requestUrl(path), bodyOf(std::move(data), std::move(formData)), std::move(key));
}

QCoro::Task<api::Reply> ApiV1Service::deleteRequest(QString path, std::optional<api::ActionKey> key)
{
    co_return co_await locator.get<api::HttpClient>().send("DELETE", requestUrl(path), {}, std::move(key));
}

std::shared_ptr<api::CookieStore> ApiV1Service::getCookieJar()
{
    return api::CookieStore::open();
}

std::shared_ptr<api::CookieStore> ApiV1Service::initCookiesManager()
{
    auto& client = locator.get<api::HttpClient>();
    // Clearing first keeps a repeated call from stacking a second pair of hooks, which would show
    // each notice twice.
    client.removeHooks();
    auto store = getCookieJar();
    client.addHook(std::make_shared<api::CookieHook>(store));
    client.addHook(std::make_shared<api::CustomInterceptor>());
    return store;
}
