/*
 * Checks DeviceManager with no pedal connected: its defaults, its log record, the event it
 * publishes, and the lifetime of the USB monitor. Monitors come from a maker function set
 * statically, and the fake ones count themselves so that a test can see when a manager creates or
 * drops one.
 */
#include "DeviceManager/DeviceManager.h"

#include "EventCenter/DTO.h"

#include <gtest/gtest.h>

#include <future>

using DC::Events::EventName;
using DC::Events::Payload;

namespace {

struct FakeMonitor {
    explicit FakeMonitor(std::function<void()> f, int& alive) : onStateUpdated(std::move(f)), alive(alive) { ++alive; }
    ~FakeMonitor() { --alive; }
    std::function<void()> onStateUpdated;
    // Refers to the counter in USBMonitorMakerScope, which therefore has to outlive every monitor
    // it makes.
    int& alive;
};

class USBMonitorMakerScope {
public:
    USBMonitorMakerScope()
    {
        // The function captures this scope, so the destructor has to take it out again before a
        // later manager could call it.
        DeviceManager::setUSBMonitorMaker([this](std::function<void()> onStateUpdated) {
            ++made;
            auto monitor = std::make_shared<FakeMonitor>(std::move(onStateUpdated), alive);
            // A weak pointer, so that watching the monitor does not keep it alive and spoil the
            // count.
            last = monitor;
            // A shared_ptr to void keeps the original deleter, so the FakeMonitor destructor still
            // runs and lowers the count.
            return std::static_pointer_cast<void>(monitor);
        });
    }
    ~USBMonitorMakerScope() { DeviceManager::setUSBMonitorMaker({}); }
    int made = 0;
    int alive = 0;
    std::weak_ptr<FakeMonitor> last;
};

} // namespace

TEST(DeviceManager, WithoutMakerNoMonitorIsMade)
{
    DeviceManager manager;
    EXPECT_EQ(manager.getCurrentDevice(), nullptr);
    EXPECT_EQ(manager.getDataManager(), nullptr);
    EXPECT_TRUE(manager.getKnownPedals().empty());
}

TEST(DeviceManager, USBMonitorLivesWithTheLatestManager)
{
    // Declared outside the block of the managers, so the counter is still there when the last
    // monitor goes.
    USBMonitorMakerScope maker;
    {
        auto first = std::make_unique<DeviceManager>();
        EXPECT_EQ(maker.made, 1);
        EXPECT_EQ(maker.alive, 1);
        // The function may be called while its manager lives.
        maker.last.lock()->onStateUpdated();

        auto second = std::make_unique<DeviceManager>();
        EXPECT_EQ(maker.made, 2);
        // Two made but one alive shows that the first monitor was destroyed when the second
        // manager came.
        EXPECT_EQ(maker.alive, 1) << "a new manager replaces the monitor";

        first.reset();
        EXPECT_EQ(maker.alive, 1) << "the older manager leaves the newer one's monitor";
        second->terminate();
        // Terminating does not drop the monitor; the destruction of the manager at the end of the
        // block does.
        EXPECT_EQ(maker.alive, 1);
    }
    EXPECT_EQ(maker.alive, 0) << "no monitor outlives the manager its function calls";
}

TEST(DeviceManager, NotifyCurrentDevicePublishesEventEightWithNoDevice)
{
    DeviceManager manager;
    // Only the address is used, to identify the observer; the value is never read.
    int observer;
    std::promise<std::shared_ptr<DTO::CurrentDeviceChangedDTO>> received;
    manager.eventBus.registerObserver(EventName::CurrentDeviceChanges, &observer, [&](Payload payload) {
        received.set_value(std::static_pointer_cast<DTO::CurrentDeviceChangedDTO>(payload));
    }, false);
    manager.notifyCurrentDevice();
    auto future = received.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    auto record = future.get();
    // The event carries a record even without a device; it is the device inside the record that is
    // null.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->device, nullptr);
}

TEST(DeviceManager, LogRecordWithoutCurrentDevice)
{
    DeviceManager manager;
    MidiLog::MidiLogEntry entry;
    manager.collectLogData(entry);
    ASSERT_TRUE(entry.deviceManager.has_value());
    EXPECT_EQ(entry.deviceManager->currentName, "");
    EXPECT_EQ(entry.deviceManager->currentFidpid, 0);
    EXPECT_EQ(manager.getContext(), MidiLog::Context::DeviceManager);
}
