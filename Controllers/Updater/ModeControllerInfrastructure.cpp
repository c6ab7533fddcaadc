/*
 * Answers the two updater flags from one process-wide, mutex-guarded copy. Reads and changes alike
 * fill that copy from the settings first, so a setter called before a getter cannot have its value
 * overwritten by a late first read.
 */
#include "ModeControllerInfrastructure.h"

#include "Updater/Network.h"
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
    // Allocated once and never deleted, so the mutex and flags stay usable even while other
    // statics are being destroyed at exit.
    static auto& instance = *new Flags;
    return instance;
}

// With the lock held: the settings' values at the first call.
void readOnce(Flags& f)
{
    if (f.read)
        return;
    // Runs with the non-recursive mutex held, so updaterSettings() must not call back into these
    // getters or setters.
    const auto settings = updaterSettings();
    f.debugMode = settings.debugMode;
    f.debugServer = settings.debugServerEnabled;
    f.read = true;
}

bool value(bool Flags::*flag)
{
    auto& f = flags();
    std::lock_guard lock(f.mutex);
    readOnce(f);
    return f.*flag;
}

// Keeps the new value and writes it to the settings.
void change(bool Flags::*flag, const char* key, bool value)
{
    auto& f = flags();
    {
        std::lock_guard lock(f.mutex);
        readOnce(f);
        f.*flag = value;
    }
    // Without a store the change still holds in memory until the process ends.
    if (const auto store = Platform::settings())
        store->setBoolean(key, value);
}

} // namespace

bool ModeControllerInfrastructure::isDebugModeEnabled() { return value(&Flags::debugMode); }

bool ModeControllerInfrastructure::isDebugServerEnabled() { return value(&Flags::debugServer); }

void ModeControllerInfrastructure::setDebugModeEnabled(bool enabled)
{
    change(&Flags::debugMode, UpdaterSettings::debugModeKey, enabled);
}

void ModeControllerInfrastructure::setDebugServerEnabled(bool enabled)
{
    change(&Flags::debugServer, UpdaterSettings::debugServerEnabledKey, enabled);
}

} // namespace Updater
