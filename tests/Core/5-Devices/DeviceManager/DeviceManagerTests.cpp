/*
 * Checks a device manager that has no pedal, and the life of the USB watcher each manager starts.
 * FakeWatcherFactory replaces the platform's watcher, so every manager created while it lives gets
 * a FakeWatcher that counts into one shared WatcherLog. The other tests look at what an empty
 * manager returns, publishes and logs.
 */
#include "PlatformServices.h"
#include "DeviceManager/DeviceManager.h"

#include "EventCenter/Events.h"
#include "Utils/USBWatcher.h"

#include <gtest/gtest.h>

#include <future>

using DC::Events::EventName;

namespace {

// Kept outside the watchers, so that the counts can still be read once they are destroyed.
struct WatcherLog {
    int made = 0;
    int started = 0;
    int watching = 0; // started and not yet stopped
    // Outlives the watcher it was given to, so it may be called only while that watcher's manager
    // lives.
    std::function<void()> lastCallback;
};

class FakeWatcher : public USBWatcher {
public:
    explicit FakeWatcher(WatcherLog& log) : log(log) { ++log.made; }
    ~FakeWatcher() override { stop(); }
    void start(Callback onChange) override
    {
        ++log.started;
        ++log.watching;
        active = true;
        log.lastCallback = std::move(onChange);
    }
    void stop() override
    {
        // stop() may run twice, once by its owner and again from the destructor; the flag keeps
        // the second run from lowering the count again.
        if (active)
            --log.watching;
        active = false;
    }
    WatcherLog& log;
    bool active = false;
};

class FakeWatcherFactory {
public:
    // Declared before `platform`, so that it outlives the replaced service, whose function refers
    // to it.
    WatcherLog log;
    Platform::ScopedServices platform{[this](PlatformServices& services) {
        services.usbWatcher = [this] { return std::make_unique<FakeWatcher>(log); };
    }};
};

} // namespace

TEST(DeviceManager, StartsEmpty)
{
    const auto managerMade = DeviceManager::create();
    DeviceManager& manager = *managerMade;
    EXPECT_EQ(manager.getCurrentDevice(), nullptr);
    EXPECT_EQ(manager.getDataManager(), nullptr);
    EXPECT_TRUE(manager.getKnownPedals().empty());
}

TEST(DeviceManager, EveryManagerKeepsItsOwnUSBWatcher)
{
    FakeWatcherFactory factory;
    auto& log = factory.log;
    {
        auto first = DeviceManager::create();
        // The watcher is started within create(), so the factory has to be in place before the
        // first manager.
        EXPECT_EQ(log.started, 1);
        EXPECT_EQ(log.watching, 1);
        log.lastCallback(); // reported while its manager lives

        auto second = DeviceManager::create();
        EXPECT_EQ(log.started, 2);
        EXPECT_EQ(log.watching, 2) << "a second manager (the debug console's) leaves the first one's watcher";

        first.reset();
        EXPECT_EQ(log.watching, 1) << "the older manager leaves the newer one's watcher";
        // terminate() leaves the watcher running; it stops when the manager itself goes, at the
        // end of this block.
        second->terminate();
        EXPECT_EQ(log.watching, 1);
    }
    EXPECT_EQ(log.watching, 0) << "no watcher outlives the manager its function calls";
}

TEST(DeviceManager, NotifyCurrentDevicePublishesEventEightWithNoDevice)
{
    const auto managerMade = DeviceManager::create();
    DeviceManager& manager = *managerMade;
    std::promise<DTO::CurrentDeviceChangedDTO> received;
    auto subscription = DC::Events::subscribe<EventName::CurrentDeviceChanges>(
        manager.eventBus, [&](const DTO::CurrentDeviceChangedDTO& record) { received.set_value(record); },
        DC::Events::Delivery::BusQueue);
    // Called after subscribing, and the result is awaited because delivery goes through the bus
    // queue.
    manager.notifyCurrentDevice();
    auto future = received.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_EQ(future.get().device, nullptr);
}

TEST(DeviceManager, LogRecordWithoutCurrentDevice)
{
    const auto managerMade = DeviceManager::create();
    DeviceManager& manager = *managerMade;
    MidiLog::MidiLogEntry entry;
    manager.collectLogData(entry);
    // The record is present even without a device, with an empty name and a zero id.
    ASSERT_TRUE(entry.deviceManager.has_value());
    EXPECT_EQ(entry.deviceManager->currentName, "");
    EXPECT_EQ(entry.deviceManager->currentFidpid, 0);
    EXPECT_EQ(manager.getContext(), MidiLog::Context::DeviceManager);
}
