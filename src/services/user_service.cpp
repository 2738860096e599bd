/*
 * Reads the signed-in user and renews the session's token, giving the pair of requests a second
 * chance.
 */
#include "services/user_service.h"

#include "common/logging.h"
#include "services/api_v1/api_v1_service.h"
#include "services/auth_service.h"

QCoro::Task<api::Reply> UserService::me()
{
    try {
        api::Reply reply = co_await ApiV1Service().getRequest(QStringLiteral("/me"));
        co_await getNewToken();
        co_return reply;
    } catch (const std::exception& failure) {
        if (api::isSessionRefusal(failure))
            throw; // a fresh token needs the session that was just refused
        qCWarning(lcNet) << "first /me attempt failed, retrying:" << failure.what();
    }
    // The second try stands outside the handler because co_await is not allowed in a catch block;
    // its exceptions go straight to the caller.
    co_await getNewToken();
    co_return co_await ApiV1Service().getRequest(QStringLiteral("/me"));
}

QCoro::Task<> UserService::getNewToken()
{
    const api::Reply reply = co_await ApiV1Service().getRequest(QStringLiteral("/get-token"));
    AuthService().saveCookie(reply);
}
