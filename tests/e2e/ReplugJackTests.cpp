// A pedal on JACK plugged and unplugged again and again: the engine finds and
// loses it each time, and what its connection started ends with it.

#include "PlatformServices.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "EventCenter/Events.h"
#include "Core/TestSupport/ProcessCounts.h"
#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using DC::Events::EventName;

using TestSupport::entriesOf;

// Wakes a waiter at each connection report.
struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    void add()
    {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    template <typename Condition>
    bool waitFor(Condition condition, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, condition);
    }
};

TEST(ReplugOnJack, CyclesLeaveNoThreadsOrOpenFilesBehind)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    char serialText[16];
    std::snprintf(serialText, sizeof serialText, "2B%02X%02X7C0102", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    const std::string serial = serialText;

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    // Waits that bound only a missed reply: a busy machine may keep the
    // simulator from answering within the application's own 100 ms.
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    const auto managerMade = DeviceManager::create(settings);
    DeviceManager& manager = *managerMade;
    Reports reports;
    auto subscription = DC::Events::subscribe<EventName::DeviceConnectionUpdated>(
        manager.eventBus, [&reports](const DTO::DeviceConnectionUpdatedDTO&) { reports.add(); },
        DC::Events::Delivery::BusQueue);

    auto connected = [&] {
        auto device = manager.getDevice(serial);
        return device && device->getState() == DeviceConnectionState::Connected;
    };
    // The pass after the one that noticed, so that what a pass opens or lets go is settled.
    auto settle = [&] {
        ASSERT_TRUE(manager.waitForScanPasses(manager.scanPassesFinished() + 2, 20s));
        ASSERT_TRUE(manager.waitForDetectorIdle(20s));
    };

    // A cycle that leaves a thread or a file behind shows from the second on;
    // the further ones give one that does so only now and then its chances.
    // Each cycle starts the simulator and lasts two to three seconds, so they are few.
    constexpr int cycles = 10;
    int threadsAfterFirst = 0, filesAfterFirst = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        {
            e2e::SimProcess sim({"Osmuth:00:0500:" + serial});
            ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready, cycle " << cycle;
            ASSERT_TRUE(reports.waitFor(connected, 20s)) << "not found in cycle " << cycle;
        }
        ASSERT_TRUE(reports.waitFor([&] { return !connected(); }, 20s)) << "not lost in cycle " << cycle;
        settle();
        if (cycle == 1) {
            threadsAfterFirst = entriesOf("/proc/self/task");
            filesAfterFirst = entriesOf("/proc/self/fd");
        }
    }
    // No more than after the first cycle: threads or files of that cycle still
    // closing when it was counted may have gone since.
    EXPECT_TRUE(TestSupport::threadsComeDownTo(threadsAfterFirst))
        << TestSupport::threadCount() << " threads, " << threadsAfterFirst << " after the first cycle";
    EXPECT_LE(entriesOf("/proc/self/fd"), filesAfterFirst) << "open files";
    EXPECT_NE(manager.getDevice(serial), nullptr) << "a known pedal keeps its record";
}

// A pedal that went and came back under its port names between two passes of
// the scanner (a restart with new firmware, a quick re-plug) is another
// pedal on other ports: it is found again and read afresh.
TEST(ReplugOnJack, APedalPluggedBackBetweenTwoPassesIsFoundAndReadAfresh)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    char serialText[16];
    std::snprintf(serialText, sizeof serialText, "2C%02X%02X7C0103", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    const std::string serial = serialText;

    // There before the scanner's first pass, which finds it.
    auto old = std::make_unique<e2e::SimProcess>(std::vector<std::string>{"Osmuth:00:0105:" + serial});
    ASSERT_TRUE(old->waitReady(15s));
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto settings = DeviceManagerSettingsDefault();
    // No pass comes unasked while the pedal is away and back.
    settings.scanPeriod = 600s;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    const auto managerMade = DeviceManager::create(settings);
    DeviceManager& manager = *managerMade;
    Reports reports;
    auto subscription = DC::Events::subscribe<EventName::DeviceConnectionUpdated>(
        manager.eventBus, [&reports](const DTO::DeviceConnectionUpdatedDTO&) { reports.add(); },
        DC::Events::Delivery::BusQueue);
    // At 1.05 the pedal waits for a firmware update; at 1.33 it does not.
    auto connectedAt = [&](bool updateRequired) {
        auto device = manager.getDevice(serial);
        return device && device->getState() == DeviceConnectionState::Connected &&
               device->isUpdateRequired() == updateRequired;
    };

    ASSERT_TRUE(reports.waitFor([&] { return connectedAt(true); }, 30s)) << "the pedal at 1.05 was not found";
    ASSERT_TRUE(manager.waitForDetectorIdle(20s));

    const int passes = manager.scanPassesFinished();
    old.reset();
    // Away for two seconds, in which no pass may come: the pass that notices
    // must see the pedal back, not gone.
    EXPECT_FALSE(manager.waitForScanPasses(passes + 1, 2s)) << "a pass saw the pedal gone";
    e2e::SimProcess back({"--trace", "Osmuth:00:0133:" + serial});
    ASSERT_TRUE(back.waitReady(15s));
    ASSERT_EQ(manager.scanPassesFinished(), passes) << "a pass came while the pedal was away";

    // The pass a USB plug brings on a machine that reports one.
    manager.usbStateUpdated();
    ASSERT_TRUE(reports.waitFor([&] { return connectedAt(false); }, 30s))
        << "the pedal plugged back was not read again; the simulator heard:\n"
        << back.output();
}

} // namespace
