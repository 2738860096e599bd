/*
 * Keeps Qt's event loop turning until a condition holds or the time is up. The condition is tested
 * before the clock, so one that already holds succeeds even with a limit of 0.
 */
#include "support/core/wait_until.h"

#include "common/locator.h"
#include "services/api_v1/http_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}

void deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are requested by type because the plain call can leave them pending when
    // no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitUntilRepliesRead(int milliseconds)
{
    deliverPostedEvents();
    return waitUntil([] { return locator.get<api::HttpClient>().requestsUnderWay() == 0; }, milliseconds);
}
