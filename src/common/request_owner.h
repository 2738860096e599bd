#pragma once
// Requests belong to the QObject they were sent for: once it is destroyed they are abandoned (the HTTP
// client aborts them and fails them quietly: nobody is left to tell).
//
// A request takes the owner of the innermost RequestOwnerScope it is sent in (nobody outside every
// scope), unless a task guard that receives the task which sent it claims it first, before that scope
// ends (outside every scope: before the event loop turns). A flow resumed after a reply runs in a
// scope of that reply's owner, so the requests it sends next are the same owner's.
//
//     { const api::RequestOwnerScope scope(owner); m_load = service.load(); } // the task starts here
//     api::claimRecentRequests(owner); // a guard given a task that started outside any scope
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

namespace api {

// Who requests belong to: nobody, a live QObject, or one destroyed since it was named.
class RequestOwner {
public:
    RequestOwner() = default;
    explicit RequestOwner(QObject* object) : m_object(object), m_named(object != nullptr) {}
    // Null for nobody and once the owner is gone.
    QObject* object() const { return m_object.data(); }
    bool isGone() const { return m_named && !m_object; }

private:
    QPointer<QObject> m_object;
    bool m_named = false;
};

// The owner side of one request, a child of it: it holds the request's owner and abandons the request
// (runs `abandon` once) when that owner is destroyed. It takes the current owner when it is made.
class RequestOwnership : public QObject {
public:
    RequestOwnership(QObject* request, std::function<void()> abandon);
    const RequestOwner& owner() const { return m_owner; }
    bool isAbandoned() const { return m_abandoned; }
    // The request is now `owner`'s.
    void claimFor(QObject* owner) { bind(RequestOwner(owner)); }

private:
    void bind(RequestOwner owner);
    void abandon();

    RequestOwner m_owner;
    QMetaObject::Connection m_watch;
    std::function<void()> m_abandon;
    bool m_abandoned = false;
};

// Names the owner of the requests sent while it lasts (nullptr: nobody, as outside every scope).
// Open it around the call that starts a task, never across a co_await: a flow suspended inside it
// would leave it in force for whatever runs next.
class RequestOwnerScope {
public:
    explicit RequestOwnerScope(QObject* owner) : RequestOwnerScope(RequestOwner(owner)) {}
    explicit RequestOwnerScope(RequestOwner owner);
    ~RequestOwnerScope();
    RequestOwnerScope(const RequestOwnerScope&) = delete;
    RequestOwnerScope& operator=(const RequestOwnerScope&) = delete;

    // What a scope keeps: its owner and the requests sent in it that no guard has claimed yet.
    struct Frame {
        RequestOwner owner;
        std::vector<QPointer<RequestOwnership>> unclaimed;
    };

private:
    Frame m_frame;
    Frame* m_outer;
};

// The owner named by the innermost scope; nobody outside every scope.
RequestOwner currentRequestOwner();

// Gives `owner` the requests sent in the innermost scope that no guard has claimed yet (outside every
// scope: those sent since the event loop last turned). A task guard calls it with the task it received.
void claimRecentRequests(QObject* owner);

} // namespace api
