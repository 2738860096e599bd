#include "state/home_cubit.h"

#include "services/user_service.h"

#include "common/logging.h"

QCoro::Task<> HomeCubit::currentUser()
{
    const auto alive = liveness();
    std::optional<User> user;
    try {
        const api::Reply reply = co_await UserService().me();
        user = User::fromMap(reply.body.is_object() ? reply.body.value("user", api::json()) : api::json());
    } catch (const std::exception& failure) {
        qCWarning(lcState) << "signed-in user unavailable:" << failure.what();
    }
    if (alive.expired() || !user)
        co_return;
    publish(HomeRender{*user});
}
