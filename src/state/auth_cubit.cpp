#include "state/auth_cubit.h"

#include "services/api_v1/custom_interceptor.h"
#include "services/auth_service.h"

QCoro::Task<> AuthCubit::signIn(QString email, QString password)
{
    const auto alive = liveness();
    publish(AuthLoading{});
    AuthState outcome = SignInSucces{};
    try {
        if (!co_await AuthService().signInRequest(email, password))
            throw std::runtime_error("Invalid email or password");
    } catch (const std::exception& failure) {
        api::showFailure(failure);
        outcome = AuthError{api::messageOf(failure)};
    }
    if (!alive.expired())
        publish(std::move(outcome));
}
