#include "services/api_v1/reply.h"

namespace api {

QString failureText(const std::exception& failure)
{
    if (const auto* request = dynamic_cast<const RequestFailure*>(&failure))
        return request->description();
    const QString text = QString::fromUtf8(failure.what());
    return text.isEmpty() ? QStringLiteral("Something went wrong") : text;
}

} // namespace api
