/*
 * Classifies a caught exception for callers that hold only a std::exception. Each query looks for
 * a RequestFailure by dynamic_cast; any other exception answers false or, for the wording, gives
 * its what() text. The answers then rest on whether a reply is present, its status, and the flags
 * the failure carries.
 */
#include "services/api_v1/reply.h"

#include "conventions/json_text.h"

namespace api {
namespace {

QString orGeneric(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("Something went wrong") : text;
}

} // namespace

RequestFailure RequestFailure::abandoned()
{
    // With no reply given, an abandoned request also counts as unanswered in isUnanswered().
    RequestFailure failure(std::nullopt, QStringLiteral("The request was abandoned: its owner is gone"), true);
    failure.m_abandoned = true;
    return failure;
}

QString messageOf(const std::exception& failure)
{
    const auto* request = dynamic_cast<const RequestFailure*>(&failure);
    if (!request)
        return orGeneric(QString::fromUtf8(failure.what()));
    // An object body settles the text alone: {"message": null} gives the generic words even when a
    // description exists.
    if (request->reply() && request->reply()->body.is_object()) {
        const json& body = request->reply()->body;
        const auto message = body.find("message");
        return orGeneric(message == body.end() || message->is_null() ? QString() : conventions::jsonText(*message));
    }
    return orGeneric(request->description());
}

bool announced(const std::exception& failure)
{
    const auto* request = dynamic_cast<const RequestFailure*>(&failure);
    return request && (request->announced() || request->isAbandoned());
}

bool isAbandoned(const std::exception& failure)
{
    const auto* request = dynamic_cast<const RequestFailure*>(&failure);
    return request && request->isAbandoned();
}

bool isSessionRefusal(const std::exception& failure)
{
    const auto* request = dynamic_cast<const RequestFailure*>(&failure);
    // status() reads a missing code as 400, so only an explicit 401 matches.
    return request && request->reply() && request->reply()->status() == 401;
}

bool isUnanswered(const std::exception& failure)
{
    const auto* request = dynamic_cast<const RequestFailure*>(&failure);
    return request && !request->reply();
}

} // namespace api
