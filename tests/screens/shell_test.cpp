/*
 * Checks the frame the screens live in: the stack of routes, the notice queue, the stores shared
 * through the scope, and the splash screen that decides where a user starts. Each test builds its
 * own window and drives its navigator by route name. Routes such as "/a" need no screen of their
 * own, since an unknown name opens the splash.
 */
#include "services/api_v1/api_v1_service.h"
#include "common/service_settings.h"
#include "services/auth_service.h"
#include "stores/billing.h"
#include "stores/kot_cubit.h"
#include "support/ui/test_window.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

// A route that is not built yet or unknown opens the splash screen.
bool isSplash(const TestWindow& window)
{
    return window.top<SplashScreen>() != nullptr;
}

} // namespace

TEST(Shell, GlobalServicesIsOneInstanceWhoseKeyReachesTheWindow)
{
    TestWindow window;
    auto& services = locator.get<GlobalServices>();
    EXPECT_EQ(&services, &locator.get<GlobalServices>());
    EXPECT_EQ(services.screenStackKey().currentStack(), &window.navigator);
    EXPECT_EQ(Navigator::of(), &window.navigator);
}

TEST(Shell, NoticesHaveTheirColoursQueueAndOutliveTheirScreen)
{
    TestWindow window;
    window.navigator.pushAsOnly("/");
    window.navigator.push("/unknown-route");
    auto& services = locator.get<GlobalServices>();
    services.errorSnackBar("Request failed");
    services.infoSnackBar("Item not available");
    // Two notices are already queued at this point and the third follows after the pop, so the
    // checks below cover both sides of a screen closing.
    window.navigator.pop(); // the screen that asked is gone, the notices stay
    services.successSnackBar("Party created");

    const auto notices = window.notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0], std::make_pair(NoticeKind::error, QString("Request failed")));
    EXPECT_EQ(notices[1].first, NoticeKind::info);
    EXPECT_EQ(notices[2].first, NoticeKind::success);
    // The value is read as alpha, red, green, blue: fully opaque, then F5 7C 00, an orange.
    EXPECT_EQ(NoticeArea::backgroundOf(NoticeKind::info), QColor::fromRgba(0xFFF57C00));
    const QColor red = NoticeArea::backgroundOf(NoticeKind::error);
    EXPECT_TRUE(red.red() > 150 && red.green() < 80 && red.blue() < 80) << red.name().toStdString();
    EXPECT_TRUE(window.navigator.noticeArea()->isVisible());
    // The first notice is the one shown, while the later ones wait behind it.
    EXPECT_EQ(window.navigator.noticeArea()->text(), "Request failed");
}

TEST(Shell, PushCompletesWithTheClosingValueAndBackStopsAtTheFirstScreen)
{
    TestWindow window;
    window.navigator.pushAsOnly("/");
    // The result stays pending while the screen is open. Closing the screen with a value completes
    // it, and waitFor below hands that value over.
    auto opened = window.navigator.push("/forgotPassword");
    EXPECT_EQ(window.routes(), QStringList({"/", "/forgotPassword"}));
    window.navigator.top()->closeScreen(std::any(QString("picked")));
    const std::any value = QCoro::waitFor(opened);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(std::any_cast<QString>(value), "picked");

    // Only the first screen is left, so this pop must change nothing.
    window.navigator.pop();
    EXPECT_EQ(window.routes(), QStringList({"/"}));
}

TEST(Shell, ReplacingAndOpeningAsOnlyScreenLeaveNothingBeneath)
{
    TestWindow window;
    window.navigator.pushAsOnly("/");
    window.navigator.push("/a");
    // Replaces just the top screen, whereas pushAsOnly below also clears what lies beneath.
    window.navigator.replace("/b");
    EXPECT_EQ(window.routes(), QStringList({"/", "/b"}));
    window.navigator.pushAsOnly("/c");
    EXPECT_EQ(window.routes(), QStringList({"/c"}));
    EXPECT_TRUE(isSplash(window));
}

TEST(Shell, StoresAreCreatedOnFirstLookupAndShared)
{
    TestWindow window;
    // These checks have to come first, because the lookups below create the stores.
    EXPECT_FALSE(window.scope.hasBilling());
    EXPECT_FALSE(window.scope.hasKotCubit());
    Billing& billing = AppScope::of().billing();
    EXPECT_EQ(&billing, &AppScope::of().billing());
    EXPECT_EQ(&AppScope::of().kotCubit(), &AppScope::of().kotCubit());
}

TEST(Splash, WithoutACookieGoesToSignInAndWithOneToHome)
{
    struct Case {
        bool signedIn;
        const char* next;
    };
    for (const Case c : {Case{false, "/sign-in"}, Case{true, "/home"}}) {
        TestWindow window;
        settings::setApiRootUrl("http://127.0.0.1:9");
        auto store = ApiV1Service().getCookieJar();
        // Each pass starts without a cookie, and a cookie must be in place before the splash
        // opens, since the splash chooses the next route by it.
        store->deleteAll();
        if (c.signedIn)
            AuthService().saveCookie(api::Reply{200, api::json{{"token", "stored"}}});
        window.navigator.pushAsOnly("/");
        ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList({c.next}); })) << c.next;
    }
}

TEST(Splash, UnknownRouteShowsTheSplashWhichMovesOnAgain)
{
    TestWindow window;
    ApiV1Service().getCookieJar()->deleteAll();
    window.navigator.pushAsOnly("/forgotPassword");
    // Checked before any waiting, because the splash soon moves on to sign-in by itself.
    EXPECT_TRUE(isSplash(window));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList({"/sign-in"}); }));
}
