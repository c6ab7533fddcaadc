#include "PlatformServices.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "SystemLayer/OSAL/Wrappers/_Core.h"
#include "SystemLayer/PlatformSetup.h"
#include "SystemLayer/SandboxMigration.h"

#include "Supporting/SignalBridge.h"

#include <QApplication>
#include <QtDebug>

namespace {

// Takes over the data of earlier builds, opens the store and hands its
// binding to the engine wrapper, which keeps it.
void setUpStorage(_Core& core)
{
    SandboxMigration().migrate();
    const DCError error = DataBase::shared().start(DatabaseStartOption::Default);
    if (error.code != DCErrorNone)
        qWarning().noquote() << "The preset database could not be opened: code" << error.code
                             << (error.description ? error.description : "");
    core.setDataBase(DataBaseInterfaceOSX::init(DataBase::shared()));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Orvel");

    // SIGINT and SIGTERM end the event loop like a normal quit; a signal that
    // comes while the engine is still starting is handled once the loop runs.
    SignalBridge signalBridge;
    QObject::connect(&signalBridge, &SignalBridge::quitRequested, &app, &QCoreApplication::quit);

    // Everything the engine reaches of the platform, installed once before it starts.
    Platform::install(linuxPlatformServices());

    _Core& core = *_Core::shared();
    setUpStorage(core);
    core.start();

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&core] { core.terminate(); });

    const int status = app.exec();
    // The engine has stopped (aboutToQuit): the store finishes its queued
    // writes and leaves them all in the database file.
    DataBase::shared().close();
    // Nothing reaches the event loop of the application object about to go.
    Platform::install({});
    return status;
}
