/*
 * Runs the account screens in a test window against a shop server, from a refused sign-in to
 * logout. The helpers find boxes and buttons of the top screen by their accessible names, and
 * waits poll until the screens have caught up with the replies. Pushing "/" plays a restart, since
 * the start screen then chooses between home and sign-in from the stored session.
 */
#include "controls/top_bar.h"
#include "common/service_settings.h"
#include "pages/home_drawer.h"
#include "pages/home_page.h"
#include "services/api_v1/api_v1_service.h"
#include "services/auth_service.h"
#include "support/core/await_task.h"
#include "support/core/shop_server.h"
#include "support/ui/find_widget.h"
#include "support/ui/test_window.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class Account : public ::testing::Test {
protected:
    void SetUp() override { ApiV1Service().initCookiesManager(); }

    QWidget* top() const { return window.navigator.top(); }
    void type(const QString& field, const QString& text)
    {
        // A failed ASSERT leaves only this helper; the test itself runs on with the failure
        // recorded.
        auto* box = findByAccessibleName<QLineEdit>(field, top());
        ASSERT_NE(box, nullptr) << field.toStdString();
        QTest::keyClicks(box, text);
    }
    void press(const QString& name)
    {
        auto* button = findByAccessibleName<QAbstractButton>(name, top());
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool homeShowsTheShop()
    {
        return TestWindow::waitUntil([&] {
            // Looked up again on each poll, because the top screen changes while the reply is on
            // its way.
            auto* home = window.top<HomePage>();
            auto* bar = home ? home->findChild<TopBar*>() : nullptr;
            return bar && bar->title() == server.shop().businessName;
        });
    }
    void signInOnScreen(const QString& password)
    {
        // Opens a fresh sign-in screen, since keyClicks adds to whatever a box already holds.
        window.navigator.pushAsOnly("/sign-in");
        type("Email ID", server.shop().email);
        type("Password", password);
        press("Login");
    }

    // Declared before the window so that it is destroyed after it: the screens never outlive their
    // server.
    ShopServer server;
    TestWindow window;
};

} // namespace

TEST_F(Account, SignInRestartChangePasswordAndLogout)
{
    signInOnScreen("not the password");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !window.notices().empty(); }));
    EXPECT_EQ(window.notices().size(), 1u) << "one failure, one notice";
    EXPECT_EQ(window.routes(), QStringList({"/sign-in"}));

    signInOnScreen(server.shop().password);
    ASSERT_TRUE(homeShowsTheShop());
    EXPECT_EQ(window.routes(), QStringList({"/home"}));

    // A restart finds the stored session and goes home without signing in.
    ASSERT_FALSE(api::CookieStore(api::CookieStore::defaultDirectory()).all().isEmpty());
    window.navigator.pushAsOnly("/");
    ASSERT_TRUE(homeShowsTheShop());

    window.navigator.push("changepassword");
    type("Current Password", server.shop().password);
    type("New Password", "a much newer secret");
    type("Confirm New Password", "a much newer secret");
    press("Change");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList{"/home"}; }));
    EXPECT_EQ(window.notices().back(), std::make_pair(NoticeKind::success, QString("Password Changed sucessfully")));
    // Asks the server directly, past the screens: the new password must be accepted and the old
    // one refused.
    EXPECT_EQ(awaitTask(AuthService().signInRequest(server.shop().email, "a much newer secret")).email,
              server.shop().email);
    EXPECT_THROW(awaitTask(AuthService().signInRequest(server.shop().email, server.shop().password)),
                 api::RequestFailure);

    auto* home = window.top<HomePage>();
    home->drawer()->openDrawer();
    press("Logout");
    EXPECT_EQ(window.routes(), QStringList({"/sign-in"}));
    // A second start after logout shows that the session itself is gone, not just the screen.
    window.navigator.pushAsOnly("/");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList{"/sign-in"}; }));
}

TEST_F(Account, AStoredTokenTheShopNoLongerKnowsLeadsToSignInWithOneNotice)
{
    // Stores a token that this server never issued, so the session looks present on the till but
    // is refused.
    AuthService().saveCookie(api::Reply{200, api::json{{"token", "a token from before the server was reset"}}});
    window.navigator.pushAsOnly("/");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList{"/sign-in"}; }));
    ASSERT_EQ(window.notices().size(), 1u);
    EXPECT_EQ(window.notices()[0].first, NoticeKind::error);
    // The refused token is dropped, so the next start does not fail on it again.
    EXPECT_TRUE(api::CookieStore(api::CookieStore::defaultDirectory()).all().isEmpty());

    signInOnScreen(server.shop().password);
    ASSERT_TRUE(homeShowsTheShop());
}
