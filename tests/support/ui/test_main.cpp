// The main of the runners that show screens.
#include "app/keyboard_habits.h"
#include "controls/accessible_interfaces.h"
#include "controls/desktop_platform.h"
#include "controls/focus_ring.h"
#include "support/core/run_tests.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Installed through a callback because these hooks need the QApplication, which this main does
    // not create itself but leaves to runTests.
    return runTests<QApplication>(argc, argv, [](QApplication& app) {
        installKeyboardHabits(app);
        installFocusRing(app);
        installAccessibleInterfaces();
        registerDesktopLayers();
    });
}
