#pragma once
#include "services/api_v1/request_hook.h"

namespace api {

// The error hook: every failed request shows exactly one red notice, in the words of messageOf;
// a quiet request's failure is left to its sender.
class CustomInterceptor : public RequestHook {
public:
    void onError(RequestFailure& failure) override;
};

// Shows a failure's one red notice, unless the error hook has shown it already.
void showFailure(const std::exception& failure);

} // namespace api
