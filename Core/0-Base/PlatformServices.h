#pragma once

// What the engine needs of the platform it runs on, in one record: folders,
// the settings the engine reads, the hop to the main thread, the MIDI back end,
// HTTP, the USB watcher, the host facts analytics reports and the USB DFU
// download of boot code. The application
// fills the record and installs it once, before the engine starts; a test
// installs its own through Platform::ScopedServices, which puts the previous
// record back. The engine reads the record through the readers named at each
// member and never builds a platform path or setting itself.
//
// An empty member means the service is absent: empty folders, default
// settings, work for the main thread dropped, the dummy MIDI back end (which
// opens nothing and says so once), every HTTP post failing at once, a USB
// watcher that never reports, no host facts, every DFU download failing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class DefaultFolderProvider;
class HostFacts;
class HttpBackend;
class USBWatcher;
namespace MidiIO {
class Backend;
}

// The user's settings by key: texts and booleans. The application keeps them
// in QSettings("Velmora", "Orvel"); without a store nothing is stored and
// every key reads as absent.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Absent when the key is not set (or holds no value of that kind).
    virtual std::optional<std::string> text(const std::string& key) = 0;
    virtual void setText(const std::string& key, const std::string& value) = 0;
    virtual std::optional<bool> boolean(const std::string& key) = 0;
    virtual void setBoolean(const std::string& key, bool value) = 0;
};

// The settings of the usage-analytics client: the base address of the service
// ("https://host"; empty: nothing is posted) and its token.
struct AnalyticsSettings {
    std::string endpoint;
    std::string token;
};

struct PlatformServices {
    // Called with work to run on the main thread, from any thread; must not run it in place.
    using MainThreadHook = std::function<void(std::function<void()> task)>;
    using USBWatcherFactory = std::function<std::unique_ptr<USBWatcher>()>;
    // Runs one USB DFU download of the ".dfu" file at the path to the device
    // its suffix names; 0 when it succeeded, another exit code when not.
    using DfuDownload = std::function<int(const std::string& path)>;

    // DefaultFolderProvider::getInstance
    std::shared_ptr<DefaultFolderProvider> folders{};
    // Read when an analytics client is made.
    std::function<AnalyticsSettings()> analyticsSettings{};
    // performOnMainThread
    MainThreadHook mainThread{};
    // MidiIO::backend
    std::shared_ptr<MidiIO::Backend> midi{};
    // HttpClient::sharedBackend
    std::shared_ptr<HttpBackend> http{};
    // USBWatcher::create
    USBWatcherFactory usbWatcher{};
    // HostFacts::shared
    std::shared_ptr<HostFacts> hostFacts{};
    // Platform::settings
    std::shared_ptr<SettingsStore> settings{};
    // Platform::dfu
    DfuDownload dfu{};
};

namespace Platform {

// A copy of the installed record.
PlatformServices services();
// Replaces the installed record.
void install(PlatformServices services);

// Installs a record for its lifetime and then puts back the one it replaced.
// Guards nest: destroy them in the reverse order of their making.
class ScopedServices {
public:
    explicit ScopedServices(PlatformServices services);
    // The installed record with the changes `change` makes to it.
    explicit ScopedServices(const std::function<void(PlatformServices&)>& change);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    PlatformServices previous_;
};

// Readers of one member each, for the engine's own accessors.
PlatformServices::MainThreadHook mainThread();
// The installed back end; when none is installed, the one `makeDefault` makes,
// kept in the record until the next install (MidiIO::backend passes its dummy).
std::shared_ptr<MidiIO::Backend> midi(std::shared_ptr<MidiIO::Backend> (*makeDefault)());
std::shared_ptr<DefaultFolderProvider> folders();
std::function<AnalyticsSettings()> analyticsSettings();
std::shared_ptr<HttpBackend> http();
PlatformServices::USBWatcherFactory usbWatcher();
std::shared_ptr<HostFacts> hostFacts();
std::shared_ptr<SettingsStore> settings();
PlatformServices::DfuDownload dfu();

} // namespace Platform
