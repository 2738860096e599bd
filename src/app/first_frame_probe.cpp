#include "app/first_frame_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(qint64 launchedAt, QObject* parent) : QObject(parent), m_launchedAt(launchedAt) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const qint64 elapsed = now.tv_sec * 1000000000LL + now.tv_nsec - m_launchedAt;
            std::printf("first frame after %.1f ms\n", elapsed / 1e6);
            std::fflush(stdout);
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
    if (ok)
        window->installEventFilter(new FirstFrameProbe(launchedAt, window));
}
