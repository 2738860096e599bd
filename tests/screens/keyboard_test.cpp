// Keyboard first: where the keyboard starts, where Tab goes, what Enter and Escape do.
#include "common/service_settings.h"
#include "controls/picture_source_sheet.h"
#include "services/api_v1/api_v1_service.h"
#include "support/core/await_task.h"
#include "support/core/scripted_http_server.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/test_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::setApiRootUrl(server.rootUrl());
        ApiV1Service().initCookiesManager()->deleteAll();
        answerAsSignedIn(server);
        server.answer("/api/v1/pinstatus", {200, "false"});
        window.navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    }

    QWidget* top() const { return window.navigator.top(); }
    static QString focused()
    {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->accessibleName() : QStringLiteral("<nothing>");
    }
    // Types a key where the keyboard is, as a user does.
    static void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, Qt::Key(code), modifiers);
    }
    void focus(const QString& name)
    {
        QWidget* widget = findByAccessibleName(name, top());
        ASSERT_NE(widget, nullptr) << name.toStdString();
        widget->setFocus();
    }
    bool sent(const QByteArray& target) const
    {
        for (const auto& request : server.received())
            if (request.target == target)
                return true;
        return false;
    }
    HomePage* openHome() { return ::openHome(window); }

    ScriptedHttpServer server;
    TestWindow window;
};

} // namespace

TEST_F(Keyboard, SignInStartsInTheEmailBoxTabsInANaturalOrderAndEnterSignsIn)
{
    server.answer("/api/v1/login", {401, R"({"message":"Invalid email or password"})"});
    window.navigator.pushAsOnly("/sign-in");
    EXPECT_EQ(focused(), "Email ID");
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, QStringList({"Password", "Remember me", "Login", "Forgot Password?"}));

    focus("Email ID");
    QTest::keyClicks(QApplication::focusWidget(), "owner@shop.in");
    key(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "secret");
    key(Qt::Key_Return);
    ASSERT_TRUE(TestWindow::waitUntil([&] { return sent("/api/v1/login"); }));
    ASSERT_TRUE(TestWindow::waitUntil([&] { return focused() == "Email ID"; })) << "the form comes back ready to type";
}

// Enter on a focused button presses it, as Space does; in a form, Enter presses the form's main button.
TEST_F(Keyboard, EnterPressesTheFocusedButtonOrTheFormsMainButton)
{
    struct Case {
        const char* route;
        const char* focus;
        QStringList routes;
    };
    const Case cases[] = {
        {"/sign-in", "Forgot Password?", {"/sign-in", "/forgotPassword"}},
        {"/home", "Expense", {"/home", "/expense"}},
        {"/home", "Products", {"/home", "/search-product-list-screen"}},
    };
    for (const Case& c : cases) {
        if (QString(c.route) == "/home")
            openHome();
        else
            window.navigator.pushAsOnly(c.route);
        focus(c.focus);
        key(Qt::Key_Return);
        EXPECT_EQ(window.routes(), c.routes) << c.focus;
    }

    window.navigator.pushAsOnly("/sign-in");
    window.navigator.push("changepassword");
    focus("Current Password");
    QTest::keyClicks(QApplication::focusWidget(), "old");
    key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_FALSE(window.notices().empty());
    EXPECT_EQ(window.notices().back().second, "Password should have minimum 8 character") << "Enter pressed \"Change\"";
}

TEST_F(Keyboard, EscapeAndAltLeftGoBackOnEveryScreenButTheFirst)
{
    struct Case {
        const char* route;
        std::any argument;
    };
    const Case cases[] = {
        {"changepassword", {}}, {"set-pin", false},      {"set-pin", true},
        {"/expense", {}},       {"/create_expense", {}}, {"/forgotPassword", {}},
    };
    const std::pair<int, Qt::KeyboardModifiers> backKeys[]
        = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Left, Qt::AltModifier}};
    for (const auto& [code, modifiers] : backKeys) {
        for (const Case& c : cases) {
            window.navigator.pushAsOnly("/sign-in");
            window.navigator.push(c.route, c.argument);
            ASSERT_EQ(window.routes().size(), 2) << c.route;
            key(code, modifiers);
            EXPECT_EQ(window.routes(), QStringList({"/sign-in"})) << c.route << " key " << code;
        }
        for (const char* first : {"/sign-in", "/home"}) {
            window.navigator.pushAsOnly(first);
            key(code, modifiers);
            EXPECT_EQ(window.routes(), QStringList({first})) << "the first screen has no way back";
        }
    }
}

TEST_F(Keyboard, EscapeClosesTheDrawerTheSheetAndDialogsBeforeGoingBack)
{
    HomePage* home = openHome();
    focus("Open navigation menu");
    key(Qt::Key_Return);
    ASSERT_TRUE(home->drawer()->isOpen());
    EXPECT_EQ(focused(), "Change Password") << "the open drawer has the keyboard";
    key(Qt::Key_Escape);
    EXPECT_FALSE(home->drawer()->isOpen());
    EXPECT_EQ(focused(), "Open navigation menu");

    window.navigator.push("changepassword");
    auto sheet = PictureSourceSheet::ask(top());
    ASSERT_TRUE(TestWindow::waitUntil(
        [] { return findByAccessibleName("Album") && findByAccessibleName("Album")->isVisible(); }));
    key(Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(sheet)), std::nullopt);
    EXPECT_EQ(window.routes(), QStringList({"/home", "changepassword"}));

    window.navigator.push("set-pin", true);
    QTest::mouseClick(findByAccessibleName<QAbstractButton>("DELETE PIN", top()), Qt::LeftButton);
    ASSERT_TRUE(TestWindow::waitUntil([] { return findWindow<QDialog>("pinDialog") != nullptr; }));
    QDialog* dialog = findWindow<QDialog>("pinDialog");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(TestWindow::waitUntil([] { return findWindow<QDialog>("pinDialog") == nullptr; }));
    EXPECT_EQ(window.routes(), QStringList({"/home", "changepassword", "set-pin"}));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    key(Qt::Key_Escape);
    EXPECT_EQ(window.routes(), QStringList({"/home", "changepassword"}));
}
