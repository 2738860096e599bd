#include "services/api_v1/custom_interceptor.h"

#include "common/global_services.h"
#include "common/locator.h"
#include "services/api_v1/reply.h"

namespace api {

void CustomInterceptor::onError(RequestFailure& failure)
{
    if (failure.quiet())
        return;
    locator.get<GlobalServices>().errorSnackBar(messageOf(failure));
    failure.markAnnounced();
}

void showFailure(const std::exception& failure)
{
    if (!announced(failure))
        locator.get<GlobalServices>().errorSnackBar(messageOf(failure));
}

} // namespace api
