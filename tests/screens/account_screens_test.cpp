/*
 * Plays the account screens (sign-in, home, drawer, password and PIN) against a server with
 * scripted answers. Each test sets the answers it needs, opens a route, types and presses by
 * accessible name, and then checks routes, notices and the bodies sent. SetUp() provides a working
 * session answer and a recording link opener, which single tests override. Notices pile up during
 * a test, so loops and multi-step tests compare with an earlier count or look at the latest one.
 * Effects that follow a reply are waited for, while refusals made by the screen itself are checked
 * at once.
 */
#include "common/locator.h"
#include "controls/top_bar.h"
#include "common/service_settings.h"
#include "pages/change_password.h"
#include "pages/home_drawer.h"
#include "pages/home_page.h"
#include "pages/set_pin_page.h"
#include "pages/sign_in_page.h"
#include "services/api_v1/api_v1_service.h"
#include "support/core/recording_url_opener.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/pin_dialog_driver.h"
#include "support/ui/scripted_screen_test.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

const QByteArray userJson
    = R"({"email":"owner@shop.in","businessName":"Sharma Store","createdAt":"2024-01-05T13:45:12Z","updatedAt":"2024-01-05T13:45:12Z"})";

class AccountScreens : public ScriptedScreenTest {
protected:
    void SetUp() override
    {
        settings::setWebPagesRootUrl("https://pages.kestrova.test");
        server.answer("/api/v1/me", {200, "{\"user\":" + userJson + "}"});
        server.answer("/api/v1/get-token", {200, R"({"token":"fresh"})"});
        // Links go to a recorder, so no real browser is opened. TearDown() takes it out again
        // because the locator outlives the fixture.
        locator.replace<UrlOpener>(opener);
    }
    void TearDown() override { locator.replace<UrlOpener>(nullptr); }

    QWidget* top() const { return window.navigator.top(); }
    // Adds to whatever the field already holds. A missing field leaves only this helper, not the
    // calling test.
    void type(const QString& field, const QString& text)
    {
        auto* box = findByAccessibleName<QLineEdit>(field, top());
        ASSERT_NE(box, nullptr) << field.toStdString();
        QTest::keyClicks(box, text);
    }
    // Looks on the top screen unless a root is given; a button in a dialog needs that dialog as
    // root.
    void press(const QString& name, QWidget* root = nullptr)
    {
        auto* button = findByAccessibleName<QAbstractButton>(name, root ? root : top());
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::pair<NoticeKind, QString> lastNotice() const
    {
        const auto shown = window.notices();
        // With no notices yet, an empty plain one is returned, so comparisons fail cleanly instead
        // of reading the back of an empty list.
        return shown.empty() ? std::make_pair(NoticeKind::plain, QString()) : shown.back();
    }
    // The count covers the whole test so far, not just the notices shown after the call.
    bool waitForNotices(size_t count)
    {
        return TestWindow::waitUntil([&] { return window.notices().size() >= count; });
    }
    // The home screen with its user drawn.
    HomePage* openHome() { return ::openHome(window); }

    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
};

} // namespace

TEST_F(AccountScreens, AFailedSignInShowsOneNoticeAndAnEmptyFormThenSuccessLeavesOnlyHome)
{
    server.answer("/api/v1/login", {401, R"({"message":"Wrong password"})"});
    window.navigator.pushAsOnly("/sign-in");
    type("Email ID", "owner@shop.in");
    type("Password", "wrong one");
    press("Login");
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(window.notices(), (std::vector<std::pair<NoticeKind, QString>>{{NoticeKind::error, "Wrong password"}}));
    // The notice may come before the form is back, so the field is waited for before its text is
    // read.
    TestWindow::waitUntil([&] { return findByAccessibleName<QLineEdit>("Email ID", top())->isVisible(); });
    EXPECT_EQ(findByAccessibleName<QLineEdit>("Email ID", top())->text(), "");

    // A later answer for the same path replaces the earlier one, so the same form now succeeds.
    server.answer("/api/v1/login", {200, R"({"token":"T","user":)" + userJson + "}"});
    type("Email ID", "owner@shop.in");
    type("Password", "right one");
    press("Login");
    // Home must be the only route left; a sign-in screen beneath it would fail the comparison.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList{"/home"}; }));
    ASSERT_TRUE(TestWindow::waitUntil([&] {
        auto* bar = top()->findChild<TopBar*>();
        return bar && bar->title() == "Sharma Store";
    }));
}

TEST_F(AccountScreens, RememberMeOnlyTicksAndForgotPasswordOpensTheSplashScreen)
{
    window.navigator.pushAsOnly("/sign-in");
    auto* remember = findByAccessibleName<QCheckBox>("Remember me", top());
    ASSERT_NE(remember, nullptr);
    // Clicks near the left edge, where the tick box is. The widget can be wider than its label,
    // and a click at its centre could then miss the part that reacts.
    QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(8, remember->height() / 2));
    EXPECT_TRUE(remember->isChecked());
    // Ticking the box sends nothing to the server.
    EXPECT_TRUE(server.received().isEmpty());
    press("Forgot Password?");
    EXPECT_EQ(window.routes(), QStringList({"/sign-in", "/forgotPassword"}));
    EXPECT_NE(window.top<SplashScreen>(), nullptr);
}

TEST_F(AccountScreens, HomeCardsOpenTheirRoutes)
{
    openHome();
    const std::pair<const char*, const char*> cards[] = {
        {"Products", "/search-product-list-screen"},
        {"Party", "/party_list"},
        {"Expense", "/expense"},
        {"Reports", "/reports_page"},
        {"Purchase", "/create_purchase"},
        {"Sale", "/create_sale"},
        {"Online Orders", "/onlineorder_list"},
    };
    for (const auto& [card, route] : cards) {
        press(card);
        EXPECT_EQ(window.routes(), QStringList({"/home", route})) << card;
        // Going back to home after each card lets the next one be found there and keeps the
        // expected routes at two.
        window.navigator.pop();
    }
}

TEST_F(AccountScreens, HomeWithoutBusinessNameShowsAnEmptyTitle)
{
    // Overrides the answer from SetUp() with a user that has neither a name nor an email; the
    // title and drawer must then be empty.
    server.answer("/api/v1/me",
                  {200, R"({"user":{"createdAt":"2024-01-05T13:45:12Z","updatedAt":"2024-01-05T13:45:12Z"}})"});
    HomePage* home = openHome();
    ASSERT_NE(home->drawer(), nullptr);
    EXPECT_EQ(home->findChild<TopBar*>()->title(), "");
    EXPECT_EQ(home->findChild<QLabel*>("drawerBusinessName")->text(), "");
}

// A refused session forgets its token and leads to sign-in; any other failure offers to try again.
TEST_F(AccountScreens, AStaleSessionLeadsToSignInAndOtherFailuresCanBeTriedAgain)
{
    // A status and message for /me, with the routes expected afterwards and whether the stored
    // token survives.
    struct Case {
        int status;
        const char* message;
        QStringList routes;
        bool tokenKept;
    };
    const Case cases[] = {
        {401, "Please sign in", {"/sign-in"}, false},
        {500, "Database unavailable", {"/home"}, true},
    };
    for (const Case& c : cases) {
        // Both cases share one window, so only notices from this position on belong to the current
        // case.
        const size_t earlier = window.notices().size();
        // The token is stored anew in each pass, because the 401 case is expected to delete it.
        ApiV1Service().getCookieJar()->saveFromResponse(QUrl(server.rootUrl()), {QNetworkCookie("token", "stale")});
        server.answer("/api/v1/me", {c.status, QByteArray(R"({"message":")") + c.message + "\"}"});
        window.navigator.pushAsOnly("/");
        // Looks the button up on each call and gives null while there is none, so it stays valid
        // when the top screen changes.
        const auto retry = [&] { return findByAccessibleName<QAbstractButton>("Try again", top()); };
        // Either outcome ends the wait; the check after it decides whether it was the right one
        // for this status.
        ASSERT_TRUE(TestWindow::waitUntil([&] {
            return window.routes() == QStringList{"/sign-in"} || (retry() && retry()->isVisible());
        })) << c.status;
        EXPECT_EQ(window.routes(), c.routes) << c.status;
        const auto shown = window.notices();
        ASSERT_GT(shown.size(), earlier) << c.status;
        for (size_t i = earlier; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], std::make_pair(NoticeKind::error, QString(c.message))) << c.status;
        if (c.status == 401)
            EXPECT_EQ(shown.size() - earlier, 1u) << "one refused request, one notice";
        // A new CookieStore reads the folder on disk, so this shows what a restart would find and
        // not what the running jar remembers.
        EXPECT_EQ(api::CookieStore(api::CookieStore::defaultDirectory()).all().isEmpty(), !c.tokenKept) << c.status;
        if (c.status == 401)
            continue;

        // Only the 500 case gets here: the server recovers, and the retry has to load the user
        // without a new sign-in.
        server.answer("/api/v1/me", {200, "{\"user\":" + userJson + "}"});
        QTest::mouseClick(retry(), Qt::LeftButton);
        ASSERT_TRUE(TestWindow::waitUntil([&] {
            auto* bar = top()->findChild<TopBar*>();
            return bar && bar->isVisible() && bar->title() == "Sharma Store";
        }));
    }
}

TEST_F(AccountScreens, DrawerOpensPagesThroughTheOpenerAndClosesAfterIt)
{
    HomePage* home = openHome();
    press("Open navigation menu");
    ASSERT_TRUE(home->drawer()->isOpen());
    EXPECT_EQ(home->findChild<QLabel*>("drawerEmail")->text(), "owner@shop.in");

    press("Privacy Policy");
    EXPECT_EQ(opener->opened, QList<QUrl>({QUrl("https://pages.kestrova.test/privacy-policy")}));
    EXPECT_FALSE(home->drawer()->isOpen());

    // The successful link closed the drawer, so it has to be opened again.
    press("Open navigation menu");
    opener->broken = true;
    press("Terms and Conditions");
    EXPECT_TRUE(home->drawer()->isOpen()); // a broken opener leaves the drawer open
    opener->broken = false;
    // No reopening is needed here, since the failed attempt left the drawer open.
    press("Terms and Conditions");
    EXPECT_EQ(opener->opened.last(), QUrl("https://pages.kestrova.test/terms-and-condition"));
    EXPECT_FALSE(home->drawer()->isOpen());

    press("Open navigation menu");
    press("Change Password");
    EXPECT_EQ(window.routes(), QStringList({"/home", "changepassword"}));
    auto* email = findByAccessibleName<QLineEdit>("Email", top());
    // Coming from the drawer, the page is given the user's email and locks it. Opened from
    // sign-in, as in a later test, the field is empty and can be edited.
    EXPECT_EQ(email->text(), "owner@shop.in");
    EXPECT_TRUE(email->isReadOnly());
    window.navigator.pop();
    ASSERT_TRUE(TestWindow::waitUntil([&] { return !home->drawer()->isOpen(); }));
}

// No browser takes the link: nothing opened, so one notice says so.
TEST_F(AccountScreens, APageNoBrowserCanOpenGivesOneNotice)
{
    // Says beforehand that no link can be opened, while the broken recorder stands for an opener
    // that goes wrong in use. Both lead to the same notice, but only the second leaves the drawer
    // open.
    struct NoBrowser : UrlOpener {
        bool canLaunch(const QUrl&) const override { return false; }
        bool launch(const QUrl&) override { return false; }
    };
    struct Case {
        std::shared_ptr<UrlOpener> opener;
        bool drawerStaysOpen;
    };
    auto broken = std::make_shared<RecordingUrlOpener>();
    broken->broken = true;
    const Case cases[] = {{std::make_shared<NoBrowser>(), false}, {broken, true}};
    HomePage* home = openHome();
    for (const Case& c : cases) {
        locator.replace<UrlOpener>(c.opener);
        const size_t earlier = window.notices().size();
        press("Open navigation menu");
        press("Privacy Policy");
        EXPECT_EQ(home->drawer()->isOpen(), c.drawerStaysOpen);
        ASSERT_EQ(window.notices().size(), earlier + 1);
        EXPECT_EQ(window.notices().back(),
                  std::make_pair(NoticeKind::error,
                                 QString("No browser could open https://pages.kestrova.test/privacy-policy")));
        // The second case leaves the drawer open, so it is closed to give each pass the same
        // start.
        home->drawer()->closeDrawer();
    }
}

TEST_F(AccountScreens, LogoutForgetsEveryCookieAndLeavesOnlyTheSignInScreen)
{
    // The second cookie shows that logout clears the whole store and not only the token.
    ApiV1Service().getCookieJar()->saveFromResponse(QUrl(server.rootUrl()),
                                                    {QNetworkCookie("token", "T"), QNetworkCookie("other", "x")});
    openHome();
    window.navigator.push("/expense");
    window.navigator.pop();
    press("Open navigation menu");
    press("Logout");
    EXPECT_EQ(window.routes(), QStringList({"/sign-in"}));
    EXPECT_TRUE(api::CookieStore(api::CookieStore::defaultDirectory()).all().isEmpty()); // as a restart reads it
}

// Puts a plain file where the cookie folder was, so nothing can be written into it (root included).
class UnwritableCookieFolder {
public:
    UnwritableCookieFolder() : m_folder(api::CookieStore::defaultDirectory())
    {
        QDir().rename(m_folder, m_folder + ".aside");
        QFile blocker(m_folder);
        // Opening for writing creates the empty file that takes the folder's place.
        blocker.open(QIODevice::WriteOnly);
    }
    ~UnwritableCookieFolder()
    {
        // The blocking file has to go first, as the folder cannot be renamed to a name still in
        // use.
        QFile::remove(m_folder);
        QDir().rename(m_folder + ".aside", m_folder);
    }

private:
    QString m_folder;
};

TEST_F(AccountScreens, LogoutThatCannotRemoveTheCookieFileSaysSoAndStaysSignedIn)
{
    ApiV1Service().getCookieJar()->saveFromResponse(QUrl(server.rootUrl()), {QNetworkCookie("token", "T")});
    openHome();
    {
        // The block limits how long the folder is blocked: at its end the real folder is back, so
        // the check after it can read the cookie from disk.
        UnwritableCookieFolder unwritable;
        press("Open navigation menu");
        press("Logout");
        EXPECT_EQ(window.routes(), QStringList({"/home"}));
        ASSERT_EQ(window.notices().size(), 1u);
        EXPECT_EQ(window.notices()[0].first, NoticeKind::error);
        EXPECT_TRUE(window.notices()[0].second.startsWith("Logout failed")) << window.notices()[0].second.toStdString();
        // The failed logout must leave the cookie in memory too, or the app would look signed in
        // while its requests were refused.
        EXPECT_EQ(ApiV1Service().getCookieJar()->loadForRequest(QUrl(server.rootUrl())).size(), 1)
            << "the requests of this run still carry the session";
    }
    EXPECT_EQ(api::CookieStore(api::CookieStore::defaultDirectory()).all().size(), 1) << "the next start is signed in";
}

TEST_F(AccountScreens, ChangePasswordChecksLengthAndMatchBeforeSending)
{
    struct Case {
        const char* newPassword;
        const char* confirmation;
        const char* notice;
    };
    // Seven matching characters fail on length, and eight that differ in the last one fail on the
    // match, so each case breaks one rule only.
    const Case refused[] = {
        {"1234567", "1234567", "Password should have minimum 8 character"},
        {"12345678", "12345679", "Password not matched"},
    };
    window.navigator.pushAsOnly("/sign-in");
    for (const Case& c : refused) {
        window.navigator.push("changepassword");
        auto* email = findByAccessibleName<QLineEdit>("Email", top());
        EXPECT_FALSE(email->isReadOnly());
        EXPECT_EQ(email->text(), "");
        type("Current Password", "old password");
        type("New Password", c.newPassword);
        type("Confirm New Password", c.confirmation);
        press("Change");
        ASSERT_FALSE(window.notices().empty());
        // The notice is expected right after the press, with no wait, because the screen refuses
        // without asking the server.
        EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::error, QString(c.notice)));
        EXPECT_EQ(window.routes().size(), 2) << "the screen stays open";
        window.navigator.pop();
    }
    EXPECT_TRUE(server.bodiesSentTo("/api/v1/password/update").isEmpty());
}

TEST_F(AccountScreens, ChangePasswordClosesAfterTheRequestAndStaysOpenWhenItFails)
{
    window.navigator.pushAsOnly("/sign-in");
    server.answer("/api/v1/password/update", {400, R"({"message":"Old password is incorrect"})"});
    window.navigator.push("changepassword");
    type("Current Password", "old password");
    type("New Password", "12345678");
    type("Confirm New Password", "12345678");
    press("Change");
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(lastNotice().second, "Old password is incorrect");
    EXPECT_EQ(window.routes().size(), 2);

    server.answer("/api/v1/password/update", {200, R"({"success":true})"});
    // Nothing is typed again: the failed request has left the three fields filled, so a second
    // press sends them once more.
    press("Change");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList{"/sign-in"}; }));
    EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::success, QString("Password Changed sucessfully")));
}

TEST_F(AccountScreens, SetPinRefusesShortOrDifferentPinsAndSendsTheNumber)
{
    server.answer("/api/v1/getpin", {200, R"({"success":true})"});
    window.navigator.pushAsOnly("/sign-in");
    // The argument says whether a PIN is already set. With false there is no field for the old PIN
    // and no delete button; the tests that pass true use both.
    window.navigator.push("set-pin", false);
    EXPECT_EQ(findByAccessibleName("Enter old pin", top()), nullptr);
    EXPECT_EQ(findByAccessibleName("DELETE PIN", top()), nullptr);

    // Clears both fields with six backspaces, one per digit of a full PIN, so digits from the last
    // attempt cannot mix with the new ones, and then types and submits.
    const auto attempt = [&](const QString& pin, const QString& repeated) {
        for (const char* name : {"Enter your new pin", "Re-enter your pin"}) {
            QWidget* cells = findByAccessibleName(name, top());
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(cells, Qt::Key_Backspace);
        }
        QTest::keyClicks(findByAccessibleName("Enter your new pin", top()), pin);
        QTest::keyClicks(findByAccessibleName("Re-enter your pin", top()), repeated);
        press("SET PIN");
    };
    // Five digits are refused even though both entries agree. The next attempt has full length and
    // differs in the last digit.
    attempt("01234", "01234");
    EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::error, QString("Invalid pin")));
    attempt("012345", "012346");
    EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::error, QString("Pin does not match")));
    EXPECT_TRUE(server.bodiesSentTo("/api/v1/getpin").isEmpty());

    attempt("012345", "012345");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList{"/sign-in"}; }));
    EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::plain, QString("Pin lock has activated.")));
    ASSERT_EQ(server.bodiesSentTo("/api/v1/getpin").size(), 1);
    // The body carries a number, so "012345" is sent as 12345. The length has to be checked on the
    // text before this, as the number no longer shows the zero.
    EXPECT_EQ(api::json::parse(server.bodiesSentTo("/api/v1/getpin")[0].toStdString()), api::json({{"pin", 12345}}));
}

TEST_F(AccountScreens, ChangingAPinSendsBothNumbers)
{
    server.answer("/api/v1/editpin", {200, R"({"success":true})"});
    window.navigator.pushAsOnly("/sign-in");
    window.navigator.push("set-pin", true);
    QTest::keyClicks(findByAccessibleName("Enter your new pin", top()), "654321");
    QTest::keyClicks(findByAccessibleName("Re-enter your pin", top()), "654321");
    press("CHANGE PIN");
    EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::error, QString("Invalid pin"))); // no old PIN

    // The two new entries survived the refusal, so only the old PIN is still to be typed.
    QTest::keyClicks(findByAccessibleName("Enter old pin", top()), "111111");
    press("CHANGE PIN");
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList{"/sign-in"}; }));
    EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::plain, QString("Pin lock has changed.")));
    // Reading with value(0) gives an empty body when nothing was sent, where an index would be out
    // of range.
    EXPECT_EQ(api::json::parse(server.bodiesSentTo("/api/v1/editpin").value(0).toStdString()),
              api::json({{"newPin", 654321}, {"oldPin", 111111}}));
}

TEST_F(AccountScreens, DeletingThePinHandlesRefusalFailureAndSuccess)
{
    window.navigator.pushAsOnly("/sign-in");
    window.navigator.push("set-pin", true);

    // A wrong PIN is a normal 200 reply with success false, not a failed request, so the
    // "Incorrect pin" notice comes from the app.
    server.answer("/api/v1/verifypin", {200, R"({"success":false})"});
    press("DELETE PIN");
    ASSERT_TRUE(enterPinInDialog("111111", "Delete"));
    ASSERT_TRUE(TestWindow::waitUntil([] { return findWindow<QDialog>("pinDialog") == nullptr; }));
    EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::error, QString("Incorrect pin")));
    EXPECT_EQ(window.routes().size(), 2);

    // The PIN now verifies but the deletion fails, so the dialog must stay open for another try.
    server.answer("/api/v1/verifypin", {200, R"({"success":true})"});
    server.answer("/api/v1/deletepin", {500, R"({"message":"Storage unavailable"})"});
    press("DELETE PIN");
    const size_t noticesBefore = window.notices().size();
    ASSERT_TRUE(enterPinInDialog("222222", "Delete"));
    // Waits for the message itself, because the notice from the wrong PIN is still the latest
    // until the reply arrives.
    ASSERT_TRUE(TestWindow::waitUntil([&] { return lastNotice().second == "Storage unavailable"; }));
    EXPECT_EQ(window.notices().size(), noticesBefore + 1) << "the failed request's one notice, not a second one";
    EXPECT_NE(findWindow<QDialog>("pinDialog"), nullptr);

    server.answer("/api/v1/deletepin", {200, R"({"success":true})"});
    // The button is looked for inside the dialog. No digits are typed, so the second request must
    // send the 222222 entered before the failure.
    press("Delete", findWindow<QDialog>("pinDialog")); // the entry was kept
    ASSERT_TRUE(TestWindow::waitUntil([&] { return window.routes() == QStringList{"/sign-in"}; }));
    EXPECT_EQ(lastNotice(), std::make_pair(NoticeKind::plain, QString("Pin lock has deleted.")));
    EXPECT_EQ(api::json::parse(server.bodiesSentTo("/api/v1/deletepin").last().toStdString()),
              api::json({{"pin", 222222}}));
}
