// No traps, no lost places: Tab leaves the report table, and stays inside the open drawer until Escape.
#include "common/service_settings.h"
#include "controls/zoomable_table_view.h"
#include "models/expense.h"
#include "pages/report_table.h"
#include "services/api_v1/api_v1_service.h"
#include "support/core/scripted_http_server.h"
#include "support/ui/find_widget.h"
#include "support/ui/home_screen.h"
#include "support/ui/test_window.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// As the server is declared before the window, it outlives the window and the screens in it.
class KeyboardTraps : public ::testing::Test {
protected:
    // The server address and the cleared cookies have to be in place before a screen sends a
    // request. The window is activated because `focusWidget()` gives null without an active
    // window.
    void SetUp() override
    {
        settings::setApiRootUrl(server.rootUrl());
        ApiV1Service().initCookiesManager()->deleteAll();
        answerAsSignedIn(server);
        window.navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.navigator));
    }

    // Returns the widget and not its name, so the tests can tell whether the keyboard is in the
    // table itself.
    static QWidget* focused() { return QApplication::focusWidget(); }
    static QString focusedName() { return focused() ? focused()->accessibleName() : QStringLiteral("<nothing>"); }
    // Types a key where the keyboard is, as a user does.
    static void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused() ? focused() : QApplication::activeWindow(), Qt::Key(code), modifiers);
    }

    // Shows a report of three expenses as the only route and returns its table. Several rows are
    // needed for the Down key to have somewhere to go.
    ZoomableTableView* openExpenseTable()
    {
        std::vector<Expense> expenses;
        for (const char* header : {"Tea", "Rent", "Milk"})
            expenses.push_back(Expense::fromMap(
                models::json{{"header", header}, {"amount", 40}, {"createdAt", "2024-05-01T10:00:00Z"}}));
        window.navigator.pushAsOnly("/table_page", tableArg{.expenses = expenses, .reportType = "ReportType.expense"});
        return window.top<ReportTable>()->view();
    }

    ScriptedHttpServer server;
    TestWindow window;
};

} // namespace

// First proves that the arrow keys work inside the table, then that each form of Tab leaves it
// without moving the current cell.
TEST_F(KeyboardTraps, ArrowsMoveInTheReportTableAndTabLeavesIt)
{
    ZoomableTableView* table = openExpenseTable();
    table->setFocus();
    // From row 0, column 0, Down leads to (1, 0) and Right to (1, 1). That cell stays current
    // through the cases below.
    table->setCurrentIndex(table->model()->index(0, 0));
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    EXPECT_EQ(table->currentIndex(), table->model()->index(1, 1)) << "arrows move between cells";

    struct Case {
        const char* name;
        int code;
        Qt::KeyboardModifiers modifiers;
        bool forwards;
    };
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, true},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, true},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        table->setFocus();
        const QModelIndex current = table->currentIndex();
        key(c.code, c.modifiers);
        // Fatal, because the checks that follow only mean something once the keyboard is outside
        // the table.
        ASSERT_NE(focused(), table) << c.name << " left the keyboard in the table";
        EXPECT_EQ(table->currentIndex(), current) << c.name;
        if (c.forwards) {
            EXPECT_TRUE(focused()->isVisible()) << c.name;
            // The control after the table is not named here. One step back must land on the table
            // again, which proves that the key went to its direct neighbour and skipped nothing.
            // Going backwards, the neighbour is known by name: "Share".
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(focused(), table) << c.name << " went to the control right after the table";
        } else {
            EXPECT_EQ(focusedName(), "Share") << c.name;
        }
    }
}

// Goes once round the drawer in each direction, then closes it with Escape from each entry in
// turn.
TEST_F(KeyboardTraps, TabGoesRoundTheOpenDrawerAndEscapeClosesItFromEveryEntry)
{
    const QStringList entries{"Change Password", "Printers", "Privacy Policy", "Terms and Conditions", "Logout"};
    HomePage* home = openHome(window);
    // Returns a bool for the caller to assert on, since a fatal gtest assertion can't stand in a
    // function that returns a value. It is true only if the drawer is open and its first entry has
    // the keyboard.
    const auto openDrawer = [&] {
        findByAccessibleName("Open navigation menu", home)->setFocus();
        key(Qt::Key_Return);
        return home->drawer()->isOpen() && focusedName() == entries.front();
    };
    ASSERT_TRUE(openDrawer());
    QStringList forwards;
    for (int i = 0; i < entries.size(); ++i) {
        key(Qt::Key_Tab);
        forwards << focusedName();
    }
    // Five Tabs from "Change Password" pass the other four entries and wrap round to it. The
    // backward round starts there too, so its first step wraps to "Logout".
    EXPECT_EQ(forwards, entries.mid(1) + entries.mid(0, 1));
    QStringList backwards;
    for (int i = 0; i < entries.size(); ++i) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        backwards << focusedName();
    }
    EXPECT_EQ(backwards,
              QStringList({"Logout", "Terms and Conditions", "Privacy Policy", "Printers", "Change Password"}));

    for (int at = 0; at < entries.size(); ++at) {
        // The first pass finds the drawer still open from the rounds above, with the keyboard on
        // the first entry. Later passes must reopen it, because Escape has closed it. With `at` 3,
        // three Tabs lead to "Terms and Conditions".
        if (!home->drawer()->isOpen())
            ASSERT_TRUE(openDrawer());
        for (int step = 0; step < at; ++step)
            key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), entries[at]);
        key(Qt::Key_Escape);
        EXPECT_FALSE(home->drawer()->isOpen()) << entries[at].toStdString();
        EXPECT_EQ(focusedName(), "Open navigation menu") << entries[at].toStdString();
        EXPECT_EQ(window.routes(), QStringList({"/home"}));
    }
}
