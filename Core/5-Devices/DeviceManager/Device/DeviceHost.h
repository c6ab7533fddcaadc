#pragma once

#include <memory>

namespace DC {

namespace Events {
class EventBus;
}
class BaseDevice;

// What a pedal asks of the device manager that holds the engine's pedals: the
// bus it publishes its records on, and the pedal the user has chosen. The
// device manager implements it; a pedal reaches it through this seam only, so
// that the pedals' code depends on nothing of the manager's own.
class DeviceHost {
public:
    virtual ~DeviceHost() = default;

    virtual Events::EventBus& bus() = 0;
    virtual std::shared_ptr<BaseDevice> currentDevice() const = 0;

    // The engine's host: the device manager whose bus the pedals publish on,
    // empty while the engine has none. The device manager installs the source
    // with its own (DeviceManager::setEngineSource).
    using HostSource = std::shared_ptr<DeviceHost> (*)();
    static void setEngineSource(HostSource source);
    static std::shared_ptr<DeviceHost> engine();
};

} // namespace DC
