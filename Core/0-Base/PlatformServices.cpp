#include "PlatformServices.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace Platform {
namespace {

std::shared_mutex& lock()
{
    static std::shared_mutex instance;
    return instance;
}

PlatformServices& installed()
{
    static PlatformServices instance;
    return instance;
}

template <typename Member>
auto read(Member PlatformServices::*member)
{
    std::shared_lock guard(lock());
    return installed().*member;
}

} // namespace

PlatformServices services()
{
    std::shared_lock guard(lock());
    return installed();
}

void install(PlatformServices services)
{
    PlatformServices replaced;
    {
        std::unique_lock guard(lock());
        replaced = std::exchange(installed(), std::move(services));
    }
    // The replaced services end here, outside the lock.
}

ScopedServices::ScopedServices(PlatformServices services)
{
    std::unique_lock guard(lock());
    previous_ = std::exchange(installed(), std::move(services));
}

ScopedServices::ScopedServices(const std::function<void(PlatformServices&)>& change)
{
    PlatformServices services = Platform::services();
    change(services);
    std::unique_lock guard(lock());
    previous_ = std::exchange(installed(), std::move(services));
}

ScopedServices::~ScopedServices() { install(std::move(previous_)); }

PlatformServices::MainThreadHook mainThread() { return read(&PlatformServices::mainThread); }

std::shared_ptr<MidiIO::Backend> midi(std::shared_ptr<MidiIO::Backend> (*makeDefault)())
{
    {
        std::shared_lock guard(lock());
        if (installed().midi)
            return installed().midi;
    }
    // The default is kept in the record, so a dummy says once per installed
    // record that there is no back end.
    std::unique_lock guard(lock());
    if (!installed().midi)
        installed().midi = makeDefault();
    return installed().midi;
}

std::shared_ptr<DefaultFolderProvider> folders() { return read(&PlatformServices::folders); }
std::function<AnalyticsSettings()> analyticsSettings() { return read(&PlatformServices::analyticsSettings); }
std::shared_ptr<HttpBackend> http() { return read(&PlatformServices::http); }
PlatformServices::USBWatcherFactory usbWatcher() { return read(&PlatformServices::usbWatcher); }
std::shared_ptr<HostFacts> hostFacts() { return read(&PlatformServices::hostFacts); }
std::shared_ptr<SettingsStore> settings() { return read(&PlatformServices::settings); }
PlatformServices::DfuDownload dfu() { return read(&PlatformServices::dfu); }

} // namespace Platform
