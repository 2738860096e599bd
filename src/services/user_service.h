#pragma once
#include "services/api_v1/reply.h"

#include <qcoro/qcorotask.h>

// The signed-in user and the session's token refresh.
class UserService {
public:
    // GET "/me" then "/get-token"; when either fails, "/get-token" and "/me" once more,
    // and a failure of that second try fails me(). A refused session (401) is not tried again.
    // Callers read the reply's "user".
    QCoro::Task<api::Reply> me();

    // GET "/get-token" and store the fresh token.
    QCoro::Task<> getNewToken();
};
