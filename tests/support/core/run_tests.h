#pragma once
// One start for every client test runner: the application object of its floor on the offscreen
// platform and a private temporary directory, so the cookie store of one test never meets another's.
#include "common/locator.h"
#include "conventions/pinned_locale.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gmock/gmock.h>

// `prepare` sets up what the runner's floor needs on the application before any test.
template <class Application, class Prepare>
int runTests(int argc, char** argv, Prepare prepare)
{
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + QStringLiteral("/config")).toLocal8Bit()); // settings of our own
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tests run as on a German desktop (Qt reads the machine's locale once), so that whatever
    // follows the machine's locale instead of the pinned one shows; programs the tests start keep ours.
    const QByteArray machineLocale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "de_DE.UTF-8");
    Application app(argc, argv);
    (void)QLocale::system();
    if (machineLocale.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", machineLocale);
    conventions::pinLocale();
    prepare(app);
    setupLocator();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
