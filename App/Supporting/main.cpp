#include "DeviceManager/MidiDevice/MidiIO.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "SystemLayer/OSAL/USBMonitor.h"
#include "SystemLayer/OSAL/Wrappers/_Core.h"
#include "SystemLayer/SandboxMigration.h"

#include "Supporting/SignalBridge.h"
#include "SystemLayer/OSAL/AnalitycWrapper.h"

#include <QApplication>
#include <QSettings>
#include <QtDebug>

namespace {

// The MIDI service chosen by the setting "midi/api": "alsa" (default) or "jack",
// in any case. A service that cannot be reached leaves the scanner without
// ports, and the back end says so in one line naming the setting and its file;
// an unknown value opens no port either, and is reported here.
void setUpMidi()
{
    QSettings settings("Velmora", "Orvel");
    const QString value = settings.value("midi/api", "alsa").toString();
    const QString where = "the setting midi/api in " + settings.fileName();
    const auto api = MidiIO::rtMidiApiFromSetting(value.toStdString());
    if (!api) {
        qWarning().noquote() << "Unknown MIDI service \"" + value + "\" in " + where +
                                    " (alsa or jack): no MIDI port is opened";
        return;
    }
    MidiIO::setBackend(MidiIO::makeRtMidiBackend(*api, ("the MIDI service is chosen by " + where).toStdString()));
}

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

    OSAL::installMainThreadHook();
    LinuxDefaultFolderProvider::install();
    AnalitycWrapper::install();
    USBMonitor::installAsUSBWatcher();
    setUpMidi();

    _Core& core = *_Core::shared();
    setUpStorage(core);
    core.start();

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&core] { core.terminate(); });

    const int status = app.exec();
    // The engine has stopped (aboutToQuit): the store finishes its queued
    // writes and leaves them all in the database file.
    DataBase::shared().close();
    OSAL::removeMainThreadHook();
    return status;
}
