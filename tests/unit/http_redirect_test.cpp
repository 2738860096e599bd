/*
 * Sends six combinations of redirect status and method to a scripted server and checks that the
 * redirect itself comes back as the failure. Each round scripts two paths: the requested one,
 * which redirects, and its target, which would answer 200. The caught exception, the requests the
 * server received and the recorded notices are then compared with the case.
 */
#include "services/api_v1/api_v1_service.h"
#include "common/service_settings.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/scripted_http_server.h"

#include <gtest/gtest.h>

// A redirect is a failure like any other non-2xx reply: never followed, one notice.
TEST(HttpRedirect, IsNeverFollowedAndFailsWithOneNotice)
{
    struct Case {
        int status;
        QByteArray method;
    };
    const Case cases[] = {{301, "GET"}, {302, "GET"}, {302, "POST"}, {303, "POST"}, {307, "PUT"}, {308, "DELETE"}};
    for (const Case& c : cases) {
        ScriptedHttpServer server;
        RecordingNotices notices;
        // The address changes with each round's new server, so it is set before any service is
        // made.
        settings::setApiRootUrl(server.rootUrl());
        ApiV1Service().initCookiesManager()->deleteAll();
        const QByteArray elsewhere = server.rootUrl().toUtf8() + "/api/v1/elsewhere";
        server.answer("/api/v1/moved", {c.status, {}, {{"Location", elsewhere}}});
        // A client that followed the Location would succeed here, so no exception would reach the
        // catch and the first assertion would stop the test.
        server.answer("/api/v1/elsewhere", {200, R"({"success":true})"});

        ApiV1Service api;
        const api::json body{{"name", "Tea"}};
        auto task = c.method == "GET" ? api.getRequest("/moved")
            : c.method == "POST"      ? api.postRequest("/moved", body)
            : c.method == "PUT"       ? api.putRequest("/moved", body)
                                      : api.deleteRequest("/moved");
        std::optional<api::RequestFailure> failure;
        try {
            awaitTask(std::move(task));
        } catch (const api::RequestFailure& caught) {
            failure = caught;
        }
        const std::string label = std::to_string(c.status) + " " + c.method.toStdString();
        ASSERT_TRUE(failure) << label;
        // A failure can come without a reply, so this is asserted before the status is read
        // through it.
        ASSERT_TRUE(failure->reply()) << label;
        EXPECT_EQ(failure->reply()->status(), c.status) << label;
        ASSERT_EQ(server.received().size(), 1) << label << ": the redirect was followed";
        EXPECT_EQ(server.received()[0].method, c.method) << label;
        ASSERT_EQ(notices.notices.size(), 1u) << label;
        EXPECT_EQ(notices.notices[0].first, NoticeKind::error) << label;
    }
}
