/*
 * Checks the session cookie against a ShopServer: without one, a request for /me throws and shows
 * a single error notice; after signIn() the same request returns the shop's user.
 */
#include "services/api_v1/api_v1_service.h"
#include "support/core/await_task.h"
#include "support/core/recording_notices.h"
#include "support/core/shop_server.h"

#include <gtest/gtest.h>

TEST(Session, SignedInCookieOpensTheShopAndNoCookieIsRefused)
{
    ShopServer server;
    RecordingNotices notices;
    ApiV1Service().initCookiesManager();
    EXPECT_THROW(awaitTask(ApiV1Service().getRequest("/me")), api::RequestFailure);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].first, NoticeKind::error);

    server.signIn();
    const api::Reply me = awaitTask(ApiV1Service().getRequest("/me"));
    EXPECT_EQ(me.body["user"]["businessName"], "Sharma General Store");
}
