// Requests belong to their owner: destroying it aborts them at once and ends their flow quietly,
// a flow resumed after a reply sends its next request for the same owner, and a guard claims only
// the requests sent just now in its own scope.
#include "common/locator.h"
#include "common/request_owner.h"
#include "services/api_v1/api_v1_service.h"
#include "services/api_v1/http_client.h"
#include "support/core/recorded_flow.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"
#include "support/core/wait_until.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Starts the flow in a scope of `owner`, as a state holder starts its operations.
void startFor(QObject* owner, QStringList paths, FlowOutcome& outcome)
{
    // Closes when this function returns, long before a reply arrives. The request sent meanwhile
    // stays with the owner, and so does whatever the flow sends later.
    const api::RequestOwnerScope scope(owner);
    startAsking(std::move(paths), outcome);
}

// Notices are recorded in every test, because an abandoned request must end without one.
class RequestOwnerTest : public ScriptedClientTest {
protected:
    RecordingNotices notices;
};

} // namespace

TEST_F(RequestOwnerTest, DestroyingTheOwnerAbortsItsRequestAtOnceWithNoNoticeAndLeavesOthersRunning)
{
    // Left open for good, so only the abort can end this flow within the test.
    server.answer("/api/v1/owned", {200, "{}", {}, true}); // never answers
    server.answer("/api/v1/unowned", {200, "{}", {}, false, 500});
    auto owner = std::make_unique<QObject>();
    FlowOutcome owned;
    FlowOutcome unowned;
    startFor(owner.get(), {"/owned"}, owned);
    // Started outside any scope, so it belongs to nobody and must survive the owner.
    startAsking({"/unowned"}, unowned);
    // Both requests have to be at the server before the owner goes, or the count of open
    // connections below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 2; }));
    EXPECT_EQ(server.openConnections(), 2);

    owner.reset();
    // The flow learns of the abort through the event loop, not inside the destructor, so posted
    // events have to run before the outcome is read.
    deliverPostedEvents();
    EXPECT_TRUE(owned.ended) << "aborted at once, not at a time-out";
    ASSERT_TRUE(owned.failure.has_value());
    EXPECT_TRUE(owned.failure->isAbandoned());
    EXPECT_FALSE(owned.continued);
    // The close reaches the server over a socket, so it is waited for, unlike the end of the flow
    // above.
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 1; })) << "the server sees the connection close";

    ASSERT_TRUE(waitUntil([&] { return unowned.ended; }));
    EXPECT_FALSE(unowned.failure.has_value());
    EXPECT_TRUE(unowned.continued);
    EXPECT_TRUE(notices.notices.empty());
    // Neither the aborted request nor the finished one may stay in the client's count.
    EXPECT_EQ(locator.get<api::HttpClient>().requestsUnderWay(), 0);
}

TEST_F(RequestOwnerTest, AFlowResumedAfterAReplySendsItsNextRequestForTheSameOwner)
{
    server.answer("/api/v1/first", {200, "{}"});
    server.answer("/api/v1/second", {200, "{}", {}, false, 500});
    // The round without an owner is the control: the same flow, left alone, gets its second reply
    // and goes on.
    for (const bool owned : {true, false}) {
        auto object = std::make_unique<QObject>();
        FlowOutcome outcome;
        startFor(owned ? object.get() : nullptr, {"/first", "/second"}, outcome);
        // The server's list of targets grows over both rounds, so the second round waits for the
        // second "/second".
        const int round = owned ? 1 : 2;
        ASSERT_TRUE(waitUntil([&] { return server.receivedTargets().count("/api/v1/second") == round; }));

        object.reset();
        deliverPostedEvents();
        // Read before the delayed reply can arrive: the owned flow has already ended by the abort,
        // the other is still waiting.
        EXPECT_EQ(outcome.ended, owned) << "owned " << owned;
        ASSERT_TRUE(waitUntil([&] { return outcome.ended; }));
        EXPECT_EQ(outcome.failure.has_value(), owned) << "owned " << owned;
        EXPECT_EQ(outcome.continued, !owned) << "owned " << owned;
    }
    EXPECT_TRUE(notices.notices.empty());
}

TEST_F(RequestOwnerTest, AFlowThatGoesOnAfterItsOwnerIsGoneSendsNothingMore)
{
    server.answer("/api/v1/first", {200, "{}", {}, true});
    bool firstAbandoned = false;
    bool againAbandoned = false;
    // The closure has a name because the coroutine uses its captures after the first suspension; a
    // temporary closure would be gone by then.
    auto flow = [&]() -> QCoro::Task<> {
        try {
            co_await ApiV1Service().getRequest("/first");
        } catch (const api::RequestFailure& failure) {
            firstAbandoned = failure.isAbandoned(); // caught, and the flow tries another request
        }
        // Reached after the owner is gone. The flow still counts as that owner's, so this request
        // fails as abandoned instead of being sent.
        try {
            co_await ApiV1Service().getRequest("/again");
        } catch (const api::RequestFailure& failure) {
            againAbandoned = failure.isAbandoned();
        }
    };
    auto owner = std::make_unique<QObject>();
    {
        // Only the start of the flow lies inside the scope; the second request is made long after
        // it has closed.
        const api::RequestOwnerScope scope(owner.get());
        flow();
    }
    ASSERT_TRUE(server.waitForRequest("/api/v1/first"));
    owner.reset();
    // No posted events have run since the reset, so the flow must still be suspended here.
    EXPECT_FALSE(firstAbandoned) << "the flow never goes on inside its owner's destructor";
    deliverPostedEvents();
    EXPECT_TRUE(firstAbandoned);
    EXPECT_TRUE(againAbandoned);
    ASSERT_TRUE(waitUntilRepliesRead());
    EXPECT_FALSE(server.receivedTargets().contains("/api/v1/again"));
    EXPECT_TRUE(notices.notices.empty());
}

TEST_F(RequestOwnerTest, AGuardClaimsOnlyTheRequestsSentJustNowInItsOwnScope)
{
    server.answer("/api/v1/later", {200, "{}", {}, false, 300});
    enum class Sent { outsideAnyScope, inAScopeOfNobody, inAnotherOwnersScope };
    struct Case {
        const char* name;
        Sent sent;
        // Decides whether the request still counts as sent just now: once the event loop has
        // turned, a claim finds nothing.
        bool eventLoopTurnsFirst;
        bool claimInsideTheScope;
        // The expected result: whether destroying the guard's owner ends the flow.
        bool claimed;
    };
    const std::vector<Case> cases = {
        {"outside any scope, claimed at once", Sent::outsideAnyScope, false, false, true},
        {"outside any scope, claimed after the event loop turned", Sent::outsideAnyScope, true, false, false},
        {"in a scope of nobody (a new screen's), claimed outside it", Sent::inAScopeOfNobody, false, false, false},
        {"in another owner's scope, claimed outside it", Sent::inAnotherOwnersScope, false, false, false},
        {"in another owner's scope, claimed inside it", Sent::inAnotherOwnersScope, false, true, true},
    };
    for (const Case& c : cases) {
        QObject another;
        auto guardOwner = std::make_unique<QObject>();
        FlowOutcome outcome;
        {
            std::optional<api::RequestOwnerScope> scope;
            // A scope with a null owner is not the same as no scope. It marks the request as made
            // elsewhere, so a guard outside cannot claim it.
            if (c.sent != Sent::outsideAnyScope)
                scope.emplace(c.sent == Sent::inAnotherOwnersScope ? &another : nullptr);
            startAsking({"/later"}, outcome);
            if (c.claimInsideTheScope)
                api::claimRecentRequests(guardOwner.get());
        }
        if (c.eventLoopTurnsFirst)
            deliverPostedEvents();
        if (!c.claimInsideTheScope)
            api::claimRecentRequests(guardOwner.get());

        // Ends the flow at once if the claim took hold; otherwise the flow runs on to its delayed
        // reply.
        guardOwner.reset();
        deliverPostedEvents();
        EXPECT_EQ(outcome.ended, c.claimed) << c.name;
        // Also needed for the unclaimed cases: the flow writes into `outcome`, which must not go
        // out of scope before the flow has ended.
        ASSERT_TRUE(waitUntil([&] { return outcome.ended; })) << c.name;
        EXPECT_EQ(outcome.failure.has_value(), c.claimed) << c.name;
    }
}
