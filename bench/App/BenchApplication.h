#pragma once
// The one widget application of the application benchmarks.

#include <QApplication>

// The widgets need an application; without a display it draws off screen.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orvel_app_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
