#pragma once
#include "models/user.h"
#include "services/api_v1/reply.h"

#include <qcoro/qcorotask.h>

// Signing in, the session token and the password.
class AuthService {
public:
    // POST "/login" with the texts as typed: the token is stored and the reply's "user" read (a
    // reply without a text token or a readable user throws, as a refused request does).
    QCoro::Task<User> signInRequest(QString email, QString password);

    // PUT "/password/update"; a refusal throws.
    QCoro::Task<> PasswordChangeRequest(QString oldPassword, QString newPassword, QString confirmPassword);

    // Stores the reply's "token" text as the cookie "token" for the web service's root URL.
    // Throws models::ReadError when the reply carries no text "token".
    void saveCookie(const api::Reply& reply);
};
