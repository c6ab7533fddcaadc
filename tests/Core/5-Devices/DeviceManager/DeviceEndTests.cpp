#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "Utils/ThreadPool.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <memory>
#include <vector>

namespace {

// A device of each kind: the base, a JSON-protocol pedal and a byte-opcode one.
struct DeviceKind {
    const char* kind;
    std::function<std::shared_ptr<DC::BaseDevice>()> make;
};
const std::vector<DeviceKind>& deviceKinds()
{
    static const auto& kinds = *new std::vector<DeviceKind>{
        {"the base", [] { return DeviceTest::makeDevice(DC::Ruvenna); }},
        {"JSON protocol", [] { return DC::DCDevice::createVirtualPedal(DC::Halvorn, 0); }},
        {"byte opcodes", [] { return DeviceFactory::createVirtual(DC::Parrow); }},
    };
    return kinds;
}

// A task of the device's own holds the device while it runs, as the device's
// own tasks do. stopInteractions waits for it, so that the owner's release
// then ends the device at once, on the owner's thread, and with it every
// thread the device started.
TEST(DeviceEnd, StopInteractionsWaitsForTheRunningTaskSoTheOwnersReleaseEndsTheDevice)
{
    for (const auto& c : deviceKinds()) {
        SCOPED_TRACE(c.kind);
        // What the first device of a kind makes for the whole process is made now.
        c.make()->stopInteractions();
        const auto threadsBefore = DC::ThreadFactory::runningEngineThreads();

        auto device = c.make();
        ASSERT_TRUE(device);
        const std::weak_ptr<DC::BaseDevice> weak = device;
        std::promise<void> started;
        std::atomic<bool> taskDone{false}, giveUp{false};
        // The task runs until its queue is told to stop (or the test gives up on it).
        device->mWorkQueue.async([strong = device, &started, &taskDone, &giveUp] {
            started.set_value();
            while (!strong->mWorkQueue.isStopped() && !giveUp)
                std::this_thread::yield();
            taskDone = true;
        });
        started.get_future().wait();
        device->stopInteractions();
        const bool doneWhenStopped = taskDone;
        giveUp = true;
        EXPECT_TRUE(doneWhenStopped) << "stopInteractions returned while the device's task still ran";

        device.reset();
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(DC::ThreadFactory::runningEngineThreads(), threadsBefore);
    }
}

// The last hold on a device manager may go in a task of one of its pedals
// (a pedal's event holds the manager while it is published). The manager's
// end stops that pedal, whose stop waits for the task: the task still
// returns, and the pedal's queues end after it.
TEST(DeviceEnd, AManagerLetGoInATaskOfOneOfItsPedalsEndsAndTheTaskReturns)
{
    Platform::ScopedServices platform{[](PlatformServices& services) {
        services.usbWatcher = [] { return std::make_unique<DeviceTest::IdleWatcher>(); };
    }};
    for (const auto& c : deviceKinds()) {
        SCOPED_TRACE(c.kind);
        auto device = c.make();
        ASSERT_TRUE(device);
        auto manager = DeviceManager::create();
        manager->addDeviceToList(c.kind, device);
        std::promise<void> returned;
        auto future = returned.get_future();
        device->mWorkQueue.async([held = std::move(manager), &returned]() mutable {
            held.reset();
            returned.set_value();
        });
        ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "the manager's end waited for the task in which it ended";
        device->stopInteractions();
    }
}

} // namespace
