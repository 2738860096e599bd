#include "pages/splash_screen.h"

#include "app/navigator.h"
#include "services/api_v1/api_v1_service.h"
#include "services/service_settings.h"

#include <QDebug>
#include <QPointer>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace {
std::chrono::milliseconds splashDelay{6000};
}

void SplashScreen::setDelay(std::chrono::milliseconds delay)
{
    splashDelay = delay;
}

SplashScreen::SplashScreen(QWidget* parent)
    : Screen(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* logo = new QSvgWidget(QStringLiteral(":/assets/icon/Kestrova.svg"));
    logo->setObjectName("splashLogo");
    logo->setAccessibleName(QStringLiteral("Kestrova"));
    const QSize natural = logo->renderer()->defaultSize();
    logo->setFixedSize(700, natural.isEmpty() ? 200 : 700 * natural.height() / natural.width());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logo, 0, Qt::AlignCenter);
    QTimer::singleShot(0, this, [this] { authStatus(); });
}

QCoro::Task<> SplashScreen::authStatus()
{
    QPointer<SplashScreen> self(this);
    bool signedIn = false;
    try {
        const auto store = ApiV1Service().initCookiesManager();
        signedIn = !store->loadForRequest(QUrl(settings::apiRootUrl() + "/")).isEmpty();
    } catch (const std::exception& failure) {
        // Without a readable cookie store the splash screen stays.
        qWarning() << "cookie store unreadable:" << failure.what();
        co_return;
    }
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(splashDelay);
    co_await wait;
    if (!self)
        co_return;
    if (Navigator* stack = navigator(); stack && stack->top() == this)
        stack->replace(signedIn ? QStringLiteral("/home") : QStringLiteral("/sign-in"));
}
