#include "services/api_v1/custom_interceptor.h"

#include "conventions/json_text.h"
#include "services/global_services.h"
#include "services/locator.h"

namespace api {

QString CustomInterceptor::messageFor(const RequestFailure& failure)
{
    QString message = failure.description();
    if (failure.reply() && failure.reply()->body.is_object()) {
        const auto& body = failure.reply()->body;
        const auto found = body.find("message");
        message = found == body.end() || found->is_null() ? QString() : conventions::jsonText(*found);
    }
    return message.isEmpty() ? QStringLiteral("Something went wrong") : message;
}

void CustomInterceptor::onError(const RequestFailure& failure)
{
    locator.get<GlobalServices>().errorSnackBar(messageFor(failure));
}

} // namespace api
