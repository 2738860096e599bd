/*
 * Shows a centred logo on white, looks once for a stored session and, after a pause, replaces
 * itself with the next route. The constructor only queues the check; authStatus() then starts a
 * second timer that navigates. The pause is one value shared by all instances and is read when the
 * check runs, so setDelay() has to be called before that.
 */
#include "pages/splash_screen.h"

#include "app/navigator.h"
#include "common/logging.h"
#include "services/session.h"

#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
std::chrono::milliseconds splashDelay{6000};
}

void SplashScreen::setDelay(std::chrono::milliseconds delay)
{
    splashDelay = delay;
}

SplashScreen::SplashScreen(QWidget* parent) : Screen(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* logo = new QSvgWidget(QStringLiteral(":/assets/icon/Kestrova.svg"));
    logo->setObjectName("splashLogo");
    logo->setAccessibleName(QStringLiteral("Kestrova"));
    const QSize natural = logo->renderer()->defaultSize();
    // The height follows the drawing's ratio: a 350 x 100 default size gives 200. An empty size
    // also gives 200, which avoids dividing by zero.
    logo->setFixedSize(700, natural.isEmpty() ? 200 : 700 * natural.height() / natural.width());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logo, 0, Qt::AlignCenter);
    QTimer::singleShot(0, this, [this] { authStatus(); });
}

void SplashScreen::authStatus()
{
    bool signedIn = false;
    try {
        signedIn = session::hasSession();
    } catch (const std::exception& failure) {
        // Without a readable cookie store the splash screen stays.
        qCWarning(lcStore) << "cookie store unreadable:" << failure.what();
        return;
    }
    QTimer::singleShot(splashDelay, this, [this, signedIn] {
        // Another screen may have come on top during the pause, so only a splash still on top
        // navigates.
        if (Navigator* stack = navigator(); stack && stack->top() == this)
            stack->replace(signedIn ? QStringLiteral("/home") : QStringLiteral("/sign-in"));
    });
}

#include "moc_splash_screen.cpp"
