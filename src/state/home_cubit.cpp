#include "state/home_cubit.h"

#include "common/locator.h"
#include "common/logging.h"
#include "services/current_shop.h"
#include "services/session.h"
#include "services/user_service.h"

namespace {

void forgetSession()
{
    try {
        session::signOut();
    } catch (const std::exception& failure) {
        // The web service refuses that token anyway; the sign-in screen follows either way.
        qCWarning(lcStore) << "refused session not removed:" << failure.what();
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
        User user = User::fromMap(reply.body.is_object() ? reply.body.value("user", api::json()) : api::json());
        if (user.email)
            locator.get<CurrentShop>().signedIn(*user.email);
        next = HomeRender{std::move(user)};
    } catch (const std::exception& failure) {
        qCInfo(lcState) << "signed-in user unavailable:" << failure.what();
        if (api::isSessionRefusal(failure)) {
            forgetSession();
            next = HomeSignedOut{};
        } else {
            next = HomeError{api::messageOf(failure)};
        }
    }
    if (alive.expired())
        co_return;
    publish(std::move(next));
}
