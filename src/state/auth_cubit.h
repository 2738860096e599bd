#pragma once
#include "state/cubit.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <variant>

struct AuthInitial {};
struct AuthLoading {};
struct SignInSucces {};
struct AuthError {
    QString message;
};
using AuthState = std::variant<AuthInitial, AuthLoading, SignInSucces, AuthError>;

// Signing in from the sign-in screen.
class AuthCubit : public Cubit<AuthState> {
public:
    AuthCubit() : Cubit(AuthInitial{}) {}

    // AuthLoading, then SignInSucces or AuthError with the text its one notice showed.
    QCoro::Task<> signIn(QString email, QString password);

private:
    QCoro::Task<> _signIn(QString email, QString password);
};
