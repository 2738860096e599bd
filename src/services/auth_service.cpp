#include "services/auth_service.h"

#include "models/json_reader.h"
#include "services/api_v1/api_v1_service.h"
#include "services/service_settings.h"

#include <QNetworkCookie>

void AuthService::saveCookie(const api::Reply& reply)
{
    const QString token = models::requireText(reply.body, "token");
    const QUrl root(settings::apiRootUrl());
    QNetworkCookie cookie("token", token.toUtf8());
    cookie.setDomain(root.host());
    cookie.setPath(QStringLiteral("/"));
    ApiV1Service().getCookieJar()->saveFromResponse(root, {cookie});
}
