#include "app/first_frame_probe.h"
#include "app/fonts.h"
#include "app/keyboard_habits.h"
#include "controls/desktop_till_documents.h"
#include "conventions/pinned_locale.h"
#include "services/locator.h"
#include "stores/till_store.h"
#include "wiring/app_scope.h"
#include "wiring/my_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    conventions::pinLocale();
    installKeyboardHabits(app);
    registerAppFonts();
    applyTheme();
    setupLocator();
    locator.registerLazySingleton<TillDocuments>([] { return std::make_unique<DesktopTillDocuments>(); });
    AppScope scope(TillStore::defaultFolder());
    MyApp window;
    watchFirstFrame(&window);
    window.show();
    return app.exec();
}
