#include "ModeControllerInfrastructure.h"

#include "Network.h"
#include "PlatformServices.h"

#include <mutex>

namespace Updater {

namespace {

struct Flags {
    std::mutex mutex;
    bool read = false;
    bool debugMode = false;
    bool debugServer = false;
};

Flags& flags()
{
    static auto& instance = *new Flags;
    return instance;
}

// With the lock held: the settings' values at the first call.
void readOnce(Flags& f)
{
    if (f.read)
        return;
    const auto settings = updaterSettings();
    f.debugMode = settings.debugMode;
    f.debugServer = settings.debugServerEnabled;
    f.read = true;
}

void write(const char* key, bool value)
{
    if (const auto store = Platform::settings())
        store->setBoolean(key, value);
}

} // namespace

bool ModeControllerInfrastructure::isDebugModeEnabled()
{
    auto& f = flags();
    std::lock_guard lock(f.mutex);
    readOnce(f);
    return f.debugMode;
}

bool ModeControllerInfrastructure::isDebugServerEnabled()
{
    auto& f = flags();
    std::lock_guard lock(f.mutex);
    readOnce(f);
    return f.debugServer;
}

void ModeControllerInfrastructure::setDebugModeEnabled(bool enabled)
{
    auto& f = flags();
    {
        std::lock_guard lock(f.mutex);
        readOnce(f);
        f.debugMode = enabled;
    }
    write(UpdaterSettings::debugModeKey, enabled);
}

void ModeControllerInfrastructure::setDebugServerEnabled(bool enabled)
{
    auto& f = flags();
    {
        std::lock_guard lock(f.mutex);
        readOnce(f);
        f.debugServer = enabled;
    }
    write(UpdaterSettings::debugServerEnabledKey, enabled);
}

} // namespace Updater
