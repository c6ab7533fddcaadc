#pragma once

#include <memory>

namespace DC {

namespace Events {
class EventBus;
}
class BaseDevice;

// What a pedal asks of the device manager it reports to: the bus it publishes
// its records on, and the pedal the user has chosen. The device manager
// implements it and the device factory hands it to each pedal it makes
// (BaseDevice::host); a pedal reaches its manager through this seam only, so
// that the pedals' code depends on nothing of the manager's own.
class DeviceHost {
public:
    virtual ~DeviceHost() = default;

    virtual Events::EventBus& bus() = 0;
    virtual std::shared_ptr<BaseDevice> currentDevice() const = 0;
};

} // namespace DC
