#pragma once

#include <memory>

namespace TestSupport {

// The test's hold on a device it made. Once the test lets its last copy go,
// the device is stopped (stopInteractions) and then let go, as the device
// manager does with the devices it drops: a task of the device's own holds
// the device while it runs, and a device let go without being stopped would
// end later, on that task's thread, after the test. What the device hands
// out of itself (its records, shared_from_this) does not count as the test's.
template <class Device>
std::shared_ptr<Device> stoppedOnRelease(std::shared_ptr<Device> device)
{
    if (!device)
        return device;
    Device* const raw = device.get();
    return std::shared_ptr<Device>(raw, [device = std::move(device)](Device*) mutable {
        device->stopInteractions();
        device.reset();
    });
}

} // namespace TestSupport
