#pragma once
#include "services/api_v1/request_hook.h"

#include <QString>
#include <optional>

namespace api {

// The error hook: every failed request shows exactly one red notice, in the words of messageOf;
// a quiet request's failure is left to its sender.
class CustomInterceptor : public RequestHook {
public:
    void onError(RequestFailure& failure) override;
};

// Shows a failure's one red notice, in `words` when given, unless the error hook has shown it already.
void showFailure(const std::exception& failure, const std::optional<QString>& words = std::nullopt);

} // namespace api
