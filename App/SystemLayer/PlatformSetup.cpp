#include "SystemLayer/PlatformSetup.h"

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/MidiServiceStatus.h"
#include "SystemLayer/OSAL/AnalitycWrapper.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "SystemLayer/OSAL/Network/LinuxHostFacts.h"
#include "SystemLayer/OSAL/USBMonitor.h"
#include "SystemLayer/QSettingsStore.h"
#include "SystemLayer/dfu/DfuService.h"
#include "SystemLayer/dfu/libusb/dfu_util.h"

#include <QSettings>
#include <QtDebug>

PlatformServices linuxPlatformServices()
{
    PlatformServices services;
    services.folders = LinuxDefaultFolderProvider::shared();
    services.analyticsSettings = [] { return AnalitycWrapper::settings(); };
    services.mainThread = OSAL::mainThreadHook();
    services.midi = midiBackendFromSettings();
    services.http = GoogleHTTPClient::sharedInstance();
    services.usbWatcher = [] { return std::make_unique<USBMonitor>(); };
    services.hostFacts = std::make_shared<LinuxHostFacts>();
    services.settings = std::make_shared<QSettingsStore>();
    // The USB DFU transport's warnings join the application's own.
    dfu::set_warning_sink([](const std::string& line) { qWarning().noquote() << QString::fromStdString(line); });
    services.dfu = dfu::downloadService;
    return services;
}

std::shared_ptr<MidiIO::Backend> midiBackendFromSettings()
{
    QSettings settings("Velmora", "Orvel");
    const QString value = settings.value("midi/api", "alsa").toString();
    const QString where = "the setting midi/api in " + settings.fileName();
    const auto api = MidiIO::rtMidiApiFromSetting(value.toStdString());
    if (!api) {
        qWarning().noquote() << "Unknown MIDI service \"" + value + "\" in " + where +
                                    " (alsa or jack): no MIDI port is opened";
        MidiServiceStatus::shared().setUnknownService(value, settings.fileName());
        return MidiIO::makeDummyBackend();
    }
    auto backend = MidiIO::makeRtMidiBackend(*api, ("the MIDI service is chosen by " + where).toStdString());
    // The window says it too while the service cannot be reached.
    MidiServiceStatus::shared().follow(*backend, settings.fileName());
    return backend;
}
