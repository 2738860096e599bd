/*
 * Starts the till: it sets the application-wide locale, input habits and look, claims the till
 * folder, then registers the services, shows the window and runs the event loop. A second start
 * fails to get the claim, asks the running one to come forward, tells the user and leaves with 0
 * before any service is registered.
 */
#include "app/first_frame_probe.h"
#include "app/fonts.h"
#include "app/keyboard_habits.h"
#include "common/locator.h"
#include "controls/accessible_interfaces.h"
#include "controls/desktop_platform.h"
#include "controls/desktop_till_documents.h"
#include "controls/focus_ring.h"
#include "conventions/pinned_locale.h"
#include "platform/till_window_lock.h"
#include "stores/till_store.h"
#include "wiring/app_scope.h"
#include "wiring/my_app.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    conventions::pinLocale();
    installKeyboardHabits(app);
    installFocusRing(app);
    installAccessibleInterfaces();
    registerAppFonts();
    applyTheme();
    const QString tillFolder = TillStore::defaultFolder();
    // Declared before the scope and the window, so it is destroyed after both.
    const std::unique_ptr<TillWindowLock> tillLock = TillWindowLock::claim(tillFolder);
    if (!tillLock) {
        TillWindowLock::askToComeForward(tillFolder);
        QMessageBox::information(nullptr, QStringLiteral("Kestrova"), QStringLiteral("Kestrova is already open"));
        return 0;
    }
    setupLocator();
    registerDesktopLayers();
    locator.registerLazySingleton<TillDocuments>([] { return std::make_unique<DesktopTillDocuments>(); });
    AppScope scope(tillFolder);
    MyApp window;
    QObject::connect(tillLock.get(), &TillWindowLock::comeForwardAsked, &window, [&window] {
        // Clears only the minimized flag, so a maximized window comes back maximized.
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    watchFirstFrame(&window);
    window.show();
    return app.exec();
}
