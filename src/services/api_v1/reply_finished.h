#pragma once
#include "common/request_owner.h"

#include <coroutine>

class QNetworkReply;

namespace api {

// Awaits a reply's finished() and goes on in a scope of the request's owner, so the requests the flow
// sends next belong to that owner too. A reply abandoned with its owner finishes inside the owner's
// destructor: the flow goes on from the event loop once that has returned, never inside it.
// The reply must live until the flow has gone on (deleteLater it there, never delete).
class ReplyFinished {
public:
    ReplyFinished(QNetworkReply& reply, RequestOwnership& ownership) : m_reply(reply), m_ownership(ownership) {}
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> flow);
    void await_resume() const noexcept {}

private:
    QNetworkReply& m_reply;
    RequestOwnership& m_ownership;
};

} // namespace api
