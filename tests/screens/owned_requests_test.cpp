// The task guard owns the requests of the task it receives, and a screen the navigator builds owns
// its own requests, whoever's flow opened it.
#include "app/navigator.h"
#include "app/owned_task.h"
#include "app/screen.h"
#include "common/locator.h"
#include "services/api_v1/api_v1_service.h"
#include "services/api_v1/http_client.h"
#include "support/core/recorded_flow.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_client_test.h"
#include "support/core/wait_until.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class OwnedRequestsTest : public ScriptedClientTest {
protected:
    RecordingNotices notices;
};

// A flow of the guard's owner that awaits its request through whileAlive.
QCoro::Task<> askWhileAlive(QObject* owner, bool& continued)
{
    co_await tasks::whileAlive(owner, ApiV1Service().getRequest("/slow"));
    continued = true;
}

} // namespace

TEST_F(OwnedRequestsTest, AGuardedTasksRequestIsAbortedAtOnceWhenTheGuardsOwnerGoes)
{
    server.answer("/api/v1/slow", {200, "{}", {}, true}); // never answers
    for (const bool throughWhileAlive : {false, true}) {
        QObject outer; // runs the whileAlive flow: the inner guard's owner takes the request
        auto owner = std::make_unique<QObject>();
        bool continued = false;
        if (throughWhileAlive)
            tasks::runFor(&outer, askWhileAlive(owner.get(), continued));
        else
            tasks::runFor(owner.get(), ApiV1Service().getRequest("/slow"),
                          [&](const api::Reply&) { continued = true; });
        ASSERT_TRUE(waitUntil([&] { return server.openConnections() == 1; })) << throughWhileAlive;

        owner.reset();
        deliverPostedEvents();
        EXPECT_EQ(locator.get<api::HttpClient>().requestsUnderWay(), 0) << throughWhileAlive;
        EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; })) << throughWhileAlive;
        EXPECT_FALSE(continued) << throughWhileAlive;
    }
    EXPECT_TRUE(notices.notices.empty());
}

TEST_F(OwnedRequestsTest, AScreenOpenedByAnotherOwnersFlowKeepsItsOwnRequests)
{
    server.answer("/api/v1/first", {200, "{}"});
    server.answer("/api/v1/load", {200, "{}", {}, false, 300});
    FlowOutcome load;
    Navigator navigator([&](const QString&, const std::any&) {
        startAsking({"/load"}, load); // sent as the screen is built, by no guard
        return new Screen;
    });
    auto opener = std::make_unique<QObject>();
    auto open = [&]() -> QCoro::Task<> {
        co_await ApiV1Service().getRequest("/first");
        navigator.pushAsOnly("/loading");
    };
    tasks::runFor(opener.get(), open());
    ASSERT_TRUE(server.waitForRequest("/api/v1/load"));

    opener.reset();
    ASSERT_TRUE(waitUntil([&] { return load.ended; }));
    EXPECT_FALSE(load.failure.has_value()) << "the opener's going leaves the screen's request running";
    EXPECT_TRUE(load.continued);
}
