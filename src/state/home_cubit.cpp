/*
 * Loads the signed-in user for home and passes the shop's details to CurrentShop on the way.
 */
#include "state/home_cubit.h"

#include "common/locator.h"
#include "services/current_shop.h"
#include "services/session.h"
#include "services/user_service.h"

namespace {

// A refused session (401) is forgotten and leads to sign-in; any other failure is shown on home.
std::optional<HomeState> homeFailure(const std::exception& failure)
{
    if (!api::isSessionRefusal(failure))
        return HomeError{api::messageOf(failure)};
    session::forgetRefused();
    return HomeSignedOut{};
}

} // namespace

QCoro::Task<> HomeCubit::currentUser()
{
    publish(HomeInitial{});
    return guarded("signed-in user", _loadUser(), homeFailure);
}

QCoro::Task<> HomeCubit::_loadUser()
{
    const api::Reply reply = co_await whileAlive(UserService().me());
    // A body that is no object, or has no "user", reaches fromMap as a null json.
    User user = User::fromMap(reply.body.is_object() ? reply.body.value("user", api::json()) : api::json());
    // CurrentShop is filled before HomeRender goes out, so whoever reacts to that state finds it
    // up to date.
    locator.get<CurrentShop>().setStateCode(user.stateCode);
    if (user.email)
        locator.get<CurrentShop>().signedIn(*user.email);
    publish(HomeRender{std::move(user)});
}
