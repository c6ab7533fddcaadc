#pragma once

// The plug-in factory: a new plug-in for each code the updater serves. It
// stands above every model's plug-in, and those above the plug-in base
// (Updater/plugins/DeviceInterface.h).

#include "DeviceInterface.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Updater {

// A new plug-in for the fidpid, or empty for a fidpid without one.
std::shared_ptr<DeviceInterface> getDeviceInterfaceFromFidPid(std::uint32_t fidpid);

// For tests: while it lives, the factory answers `fidpid` with what `make`
// returns. Overrides nest; the newest for a code wins.
class ScopedPluginOverride {
public:
    using Maker = std::function<std::shared_ptr<DeviceInterface>()>;
    ScopedPluginOverride(std::uint32_t fidpid, Maker make);
    ~ScopedPluginOverride();
    ScopedPluginOverride(const ScopedPluginOverride&) = delete;
    ScopedPluginOverride& operator=(const ScopedPluginOverride&) = delete;

private:
    std::uint32_t fidpid_;
    std::uint64_t id_;
};

} // namespace Updater
