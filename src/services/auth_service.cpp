/*
 * Sends sign-in and password changes as JSON bodies through ApiV1Service. A successful sign-in
 * reply is used twice: its token goes into the cookie jar, then its user is returned to the
 * caller.
 */
#include "services/auth_service.h"

#include "common/service_settings.h"
#include "models/json_reader.h"
#include "services/api_v1/api_v1_service.h"

#include <QNetworkCookie>

QCoro::Task<User> AuthService::signInRequest(QString email, QString password)
{
    api::json body = api::json::object(); // built before co_await: brace lists there break GCC 12
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    const api::Reply reply = co_await ApiV1Service().postRequest(QStringLiteral("/login"), std::move(body));
    // Runs before the user is read, so a reply with a token but an unreadable user throws with the
    // cookie already stored.
    saveCookie(reply);
    // A missing "user" reaches User::fromMap as a null value instead of failing at the lookup.
    co_return User::fromMap(models::requireObject(reply.body, "reply").value("user", api::json()));
}

QCoro::Task<> AuthService::PasswordChangeRequest(QString oldPassword, QString newPassword, QString confirmPassword)
{
    api::json body = api::json::object();
    body["oldPassword"] = oldPassword.toStdString();
    body["newPassword"] = newPassword.toStdString();
    body["confirmPassword"] = confirmPassword.toStdString();
    co_await ApiV1Service().putRequest(QStringLiteral("/password/update"), std::move(body));
}

void AuthService::saveCookie(const api::Reply& reply)
{
    // Read first, so a reply without a text token throws before the jar is touched.
    const QString token = models::requireText(reply.body, "token");
    const QUrl root(settings::apiRootUrl());
    QNetworkCookie cookie("token", token.toUtf8());
    cookie.setDomain(root.host());
    cookie.setPath(QStringLiteral("/"));
    ApiV1Service().getCookieJar()->saveFromResponse(root, {cookie});
}
