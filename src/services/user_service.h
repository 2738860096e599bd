#pragma once
#include "services/api_v1/reply.h"

#include <qcoro/qcorotask.h>

// The signed-in user and the session's token refresh.
class UserService {
public:
    // GET "/get-token" and store the fresh token.
    QCoro::Task<> getNewToken();
};
