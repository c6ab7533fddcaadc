#include "Supporting/SignalBridge.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Orvel");

    // SIGINT and SIGTERM end the event loop like a normal quit.
    SignalBridge signalBridge;
    QObject::connect(&signalBridge, &SignalBridge::quitRequested, &app, &QCoreApplication::quit);

    const int status = app.exec();
    return status;
}
