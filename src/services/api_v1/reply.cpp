#include "services/api_v1/reply.h"

namespace api {

QString failureText(const std::exception& failure)
{
    if (const auto* request = dynamic_cast<const RequestFailure*>(&failure))
        return request->description();
    const QString text = QString::fromUtf8(failure.what());
    return text.isEmpty() ? QStringLiteral("Something went wrong") : text;
}

bool isSessionRefusal(const std::exception& failure)
{
    const auto* request = dynamic_cast<const RequestFailure*>(&failure);
    return request && request->reply() && request->reply()->status() == 401;
}

} // namespace api
