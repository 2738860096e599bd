#pragma once
// One start for every client test runner: the application object of its floor on the offscreen
// platform and a private temporary directory, so the cookie store of one test never meets another's.
#include "services/locator.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

template <class Application>
int runTests(int argc, char** argv)
{
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    setupLocator();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
