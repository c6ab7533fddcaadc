// Prints the primary screen's pixel ratio beside the scale factor the 3D views
// are given, for the test that runs it on a scaled display.
#include "UI/Common/Support/DCScreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::printf("ratio=%g factor=%g\n", screen ? screen->devicePixelRatio() : 0.0, DCScreen::main().getScaleFactor());
    return 0;
}
