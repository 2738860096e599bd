// The unit runner's main: no widgets, so a QGuiApplication (pictures, fonts, PDFs).
#include "support/core/run_tests.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    return runTests<QGuiApplication>(argc, argv, [](QGuiApplication&) {});
}
