/*
 * Turns a sign-in request into published states.
 */
#include "state/auth_cubit.h"

#include "services/auth_service.h"

QCoro::Task<> AuthCubit::signIn(QString email, QString password)
{
    // Published before _signIn is called, because a QCoro task starts running at the call, not
    // when awaited.
    publish(AuthLoading{});
    return guarded("sign-in", _signIn(std::move(email), std::move(password)),
                   [](const std::exception& failure) { return AuthError{api::messageOf(failure)}; });
}

QCoro::Task<> AuthCubit::_signIn(QString email, QString password)
{
    co_await whileAlive(AuthService().signInRequest(email, password));
    publish(SignInSucces{});
}
