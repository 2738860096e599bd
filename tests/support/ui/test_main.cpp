// The main of the runners that show screens.
#include "app/keyboard_habits.h"
#include "controls/desktop_platform.h"
#include "support/core/run_tests.h"

#include <QApplication>

int main(int argc, char** argv)
{
    return runTests<QApplication>(argc, argv, [](QApplication& app) {
        installKeyboardHabits(app);
        registerDesktopLayers();
    });
}
