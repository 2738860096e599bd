#pragma once
#include "app/navigator.h"
#include "app/notice_area.h"
#include "app/screen.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "pages/splash_screen.h"
#include "support/core/wait_until.h"
#include "wiring/app_scope.h"
#include "wiring/route_table.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

// A window for screen tests: the real route table and screen stack attached to the screen-stack key,
// the application scope, notices that stay until the test reads them, and a short splash pause.
class TestWindow {
public:
    // `routes` may stand in for some routes and hand the rest to the real table.
    explicit TestWindow(Navigator::RouteBuilder routes = buildRoute) : TestWindow(QString(), std::move(routes)) {}
    // Over the open tables and waiting orders kept in `tillPath` (a till started again), or fresh
    // ones when it is empty.
    explicit TestWindow(const QString& tillPath, Navigator::RouteBuilder routes = buildRoute)
        : scope(tillPath.isEmpty() ? tillFolder.path() + QStringLiteral("/till") : tillPath)
        , navigator(std::move(routes))
    {
        SplashScreen::setDelay(std::chrono::milliseconds(50));
        navigator.noticeArea()->setDisplayTime(60 * 60 * 1000);
        navigator.resize(1280, 800);
        locator.get<GlobalServices>().screenStackKey().attach(&navigator);
        navigator.show();
    }
    // Lets the requests of this test's screens end while the test's servers still answer, so none
    // fails into the next test's notices.
    ~TestWindow() { waitUntilRepliesRead(5000); }

    // Every notice shown so far that is still on screen or queued.
    std::vector<std::pair<NoticeKind, QString>> notices() const { return navigator.noticeArea()->shownAndQueued(); }
    std::vector<QString> noticeTexts() const
    {
        std::vector<QString> texts;
        for (const auto& notice : notices())
            texts.push_back(notice.second);
        return texts;
    }
    QStringList routes() const { return navigator.routeNames(); }

    template <typename T>
    T* top() const
    {
        return qobject_cast<T*>(navigator.top());
    }

    // Processes events until `done` holds or `milliseconds` pass; returns whether it holds.
    static bool waitUntil(const std::function<bool()>& done, int milliseconds = 10000)
    {
        return ::waitUntil(done, milliseconds);
    }

    QTemporaryDir tillFolder; // each window's open tables start empty, unless given a till path
    AppScope scope;
    Navigator navigator;
};
