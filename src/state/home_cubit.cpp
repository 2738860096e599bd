#include "state/home_cubit.h"

#include "services/api_v1/api_v1_service.h"
#include "services/user_service.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcSession, "kestrova.session")

void forgetSession()
{
    try {
        ApiV1Service().getCookieJar()->deleteAll();
    } catch (const std::exception& failure) {
        // The web service refuses that token anyway; the sign-in screen follows either way.
        qCWarning(lcSession) << "refused session not removed:" << failure.what();
    }
}
} // namespace

QCoro::Task<> HomeCubit::currentUser()
{
    const auto alive = liveness();
    publish(HomeInitial{});
    HomeState next = HomeInitial{};
    try {
        const api::Reply reply = co_await UserService().me();
        next = HomeRender{User::fromMap(reply.body.is_object() ? reply.body.value("user", api::json()) : api::json())};
    } catch (const std::exception& failure) {
        qCInfo(lcSession) << "signed-in user unavailable:" << failure.what();
        if (api::isSessionRefusal(failure)) {
            forgetSession();
            next = HomeSignedOut{};
        } else {
            next = HomeError{api::failureText(failure)};
        }
    }
    if (alive.expired())
        co_return;
    publish(std::move(next));
}
