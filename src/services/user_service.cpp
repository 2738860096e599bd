#include "services/user_service.h"

#include "services/api_v1/api_v1_service.h"
#include "services/auth_service.h"

QCoro::Task<> UserService::getNewToken()
{
    const api::Reply reply = co_await ApiV1Service().getRequest(QStringLiteral("/get-token"));
    if (reply.status() < 301)
        AuthService().saveCookie(reply);
}
