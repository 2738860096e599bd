#include "state/auth_cubit.h"

#include "services/api_v1/reply.h"
#include "services/auth_service.h"

QCoro::Task<> AuthCubit::signIn(QString email, QString password)
{
    const auto alive = liveness();
    publish(AuthLoading{});
    AuthState outcome;
    try {
        const std::optional<User> user = co_await AuthService().signInRequest(email, password);
        outcome = user ? AuthState(SignInSucces{}) : AuthState(AuthError{QStringLiteral("Invalid email or password")});
    } catch (const std::exception& failure) {
        outcome = AuthError{api::failureText(failure)};
    }
    if (alive.expired())
        co_return;
    publish(std::move(outcome));
}
