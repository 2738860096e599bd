/*
 * Suspends a coroutine until its network reply finishes, then resumes it under the request's
 * owner, either directly or through the event loop.
 */
#include "services/api_v1/reply_finished.h"

#include <QNetworkReply>

namespace api {
namespace {

void resumeAs(const RequestOwner& owner, std::coroutine_handle<> flow)
{
    // The scope must outlast resume(), which returns at the flow's next suspension or its end.
    const RequestOwnerScope scope(owner);
    flow.resume();
}

} // namespace

bool ReplyFinished::await_ready() const noexcept
{
    return m_reply.isFinished();
}

void ReplyFinished::await_suspend(std::coroutine_handle<> flow)
{
    RequestOwnership* ownership = &m_ownership;
    QObject::connect(
        &m_reply, &QNetworkReply::finished, ownership,
        [ownership, flow] {
            if (!ownership->isAbandoned()) {
                resumeAs(ownership->owner(), flow);
                return;
            }
            // The owner is copied into the queued call, which Qt drops if ownership is destroyed
            // first.
            QMetaObject::invokeMethod(
                ownership, [owner = ownership->owner(), flow] { resumeAs(owner, flow); }, Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
}

} // namespace api
