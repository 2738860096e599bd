/*
 * Carries cookies between the HTTP client and the cookie store, because the client sets Qt's own
 * cookie handling to manual for its requests.
 */
#include "services/api_v1/cookie_hook.h"

#include <QNetworkReply>

namespace api {

void CookieHook::onRequest(QNetworkRequest& request)
{
    const auto cookies = m_store->loadForRequest(request.url());
    if (!cookies.isEmpty())
        request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
}

void CookieHook::onResponse(const QNetworkReply& reply)
{
    const auto cookies = reply.header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    // A reply without cookies thus causes no rewrite of the cookie file.
    if (!cookies.isEmpty())
        m_store->saveFromResponse(reply.url(), cookies);
}

} // namespace api
