#include "common/request_owner.h"

#include <QTimer>
#include <utility>

namespace api {
namespace {

// The scopes of this thread: the outermost stands for code outside every scope.
struct Scopes {
    RequestOwnerScope::Frame outermost;
    RequestOwnerScope::Frame* innermost = &outermost;
    bool forgetPosted = false;
};

thread_local Scopes scopes;

// Requests sent outside every scope wait for their guard until the event loop turns: a guard later
// on is another flow's, not the one that sent them.
void remember(RequestOwnership* request)
{
    scopes.innermost->unclaimed.emplace_back(request);
    if (scopes.innermost != &scopes.outermost || std::exchange(scopes.forgetPosted, true))
        return;
    QTimer::singleShot(0, [] {
        scopes.outermost.unclaimed.clear();
        scopes.forgetPosted = false;
    });
}

} // namespace

RequestOwnership::RequestOwnership(QObject* request, std::function<void()> abandon)
    : QObject(request)
    , m_abandon(std::move(abandon))
{
    bind(scopes.innermost->owner);
    remember(this);
}

void RequestOwnership::bind(RequestOwner owner)
{
    disconnect(m_watch);
    m_owner = std::move(owner);
    if (m_owner.isGone())
        abandon();
    else if (QObject* object = m_owner.object())
        m_watch = connect(object, &QObject::destroyed, this, &RequestOwnership::abandon);
}

void RequestOwnership::abandon()
{
    if (std::exchange(m_abandoned, true))
        return;
    m_abandon();
}

RequestOwnerScope::RequestOwnerScope(RequestOwner owner)
    : m_frame{std::move(owner), {}}
    , m_outer(std::exchange(scopes.innermost, &m_frame))
{}

RequestOwnerScope::~RequestOwnerScope()
{
    Q_ASSERT_X(scopes.innermost == &m_frame, "RequestOwnerScope", "scopes end in the reverse order they began");
    scopes.innermost = m_outer;
}

RequestOwner currentRequestOwner()
{
    return scopes.innermost->owner;
}

void claimRecentRequests(QObject* owner)
{
    for (const QPointer<RequestOwnership>& request : std::exchange(scopes.innermost->unclaimed, {}))
        if (request)
            request->claimFor(owner);
}

} // namespace api
