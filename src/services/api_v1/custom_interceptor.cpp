/*
 * Shows failures as error notices. onError marks a failure as announced once its notice is up, and
 * showFailure checks that mark before showing one itself.
 */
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

void showFailure(const std::exception& failure, const std::optional<QString>& words)
{
    if (!announced(failure))
        locator.get<GlobalServices>().errorSnackBar(words.value_or(messageOf(failure)));
}

} // namespace api
