/*
 * Sorts failed sends by whether a reply came and by its status.
 */
#include "services/outbox_reply_rules.h"

#include "services/api_v1/reply.h"

bool offeredForOutbox(const std::exception& failure)
{
    return api::isUnanswered(failure);
}

SendOutcome sendOutcomeOf(const std::exception& failure)
{
    const auto* request = dynamic_cast<const api::RequestFailure*>(&failure);
    if (!request || !request->reply())
        return SendOutcome::tryLater;
    // Must precede the 500 test, which would class a 401 as refused.
    if (api::isSessionRefusal(failure))
        return SendOutcome::sessionRefused;
    // A missing status counts as 400, hence refused.
    return request->reply()->status() >= 500 ? SendOutcome::tryLater : SendOutcome::refused;
}
