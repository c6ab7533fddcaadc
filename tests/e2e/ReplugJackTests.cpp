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
#include <mutex>
#include <string>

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
    DeviceManager manager(settings);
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

} // namespace
