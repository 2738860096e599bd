#pragma once
#include "services/api_v1/request_hook.h"

namespace api {

// The error hook: every failed request shows exactly one red notice.
class CustomInterceptor : public RequestHook {
public:
    void onError(const RequestFailure& failure) override;

    // The text shown: the reply's "message" when its body is an object, else the failure's
    // description, else "Something went wrong".
    static QString messageFor(const RequestFailure& failure);
};

} // namespace api
