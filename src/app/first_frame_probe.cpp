/*
 * Measures a cold start: an application-wide event filter waits for the first paint sent to a
 * widget, prints the elapsed time and memory, and ends the event loop. When the launch time is
 * missing or not a number, no filter is installed.
 */
#include "app/first_frame_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
    // The kernel gives the figure in kB, so 204800 becomes 200 MB; without a match the empty
    // capture converts to 0.
    return rss.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024;
}

class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(qint64 launchedAt, QObject* parent) : QObject(parent), m_launchedAt(launchedAt) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()) {
            // Paints delivered before the queued quit takes effect must not print a second line.
            m_seen = true;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const qint64 elapsed = now.tv_sec * 1000000000LL + now.tv_nsec - m_launchedAt;
            std::printf("first frame after %.1f ms, %.1f MB\n", elapsed / 1e6, residentMb());
            std::fflush(stdout);
            // Quitting from a zero timer lets this paint finish first.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 m_launchedAt;
    bool m_seen = false;
};

} // namespace

void watchFirstFrame(QWidget* window)
{
    bool ok = false;
    const qint64 launchedAt = qEnvironmentVariable("KESTROVA_LAUNCHED_AT_NS").toLongLong(&ok);
    if (ok) // on the application: the first window to paint may cover `window`
        qApp->installEventFilter(new FirstFrameProbe(launchedAt, window));
}
