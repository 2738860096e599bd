#pragma once
#include "services/api_v1/reply.h"

#include <qcoro/qcorotask.h>

// Signing in and the session token.
class AuthService {
public:
    // Stores the reply's "token" text as the cookie "token" for the web service's root URL.
    // Throws models::ReadError when the reply carries no text "token".
    void saveCookie(const api::Reply& reply);
};
