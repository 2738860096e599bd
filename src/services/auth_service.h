#pragma once
#include "models/user.h"
#include "services/api_v1/reply.h"

#include <optional>
#include <qcoro/qcorotask.h>

// Signing in, the session token and the password.
class AuthService {
public:
    // POST "/login" with the texts as typed. A failure status gives nothing; otherwise the token
    // is stored and the reply's "user" read (a reply without a text token or a readable user throws).
    QCoro::Task<std::optional<User>> signInRequest(QString email, QString password);

    // PUT "/password/update"; true when the web service took it.
    QCoro::Task<bool> PasswordChangeRequest(QString oldPassword, QString newPassword, QString confirmPassword);

    // Stores the reply's "token" text as the cookie "token" for the web service's root URL.
    // Throws models::ReadError when the reply carries no text "token".
    void saveCookie(const api::Reply& reply);
};
