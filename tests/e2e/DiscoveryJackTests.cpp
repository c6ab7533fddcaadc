// Discovery over RtMidi on JACK: the pedal-sim program plays a USB pedal.

#include "PlatformServices.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"
#include "EventCenter/Events.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using DC::Events::EventName;

using e2e::jackReachable;
using e2e::jackRequired;
using Simulator = e2e::SimProcess;

// Runs a DeviceManager against a simulated USB pedal and checks that the pedal is listed, can be
// looked up by its serial number and becomes current. Event handlers append name and key pairs to
// one mutex-guarded list, and the test thread blocks until the wanted pair is in it before it asks
// the manager directly. The backend has to be in the platform services before the manager is
// created, and the list has to outlive the subscriptions that write to it.
struct Published {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<EventName, std::string>> events;

    void add(EventName name, const std::string& key)
    {
        std::lock_guard lock(mutex);
        events.emplace_back(name, key);
        changed.notify_all();
    }
    // Looks through everything recorded so far, so an event that came before the call counts as
    // well. Entries are never removed, and duplicates do no harm.
    bool waitFor(EventName name, const std::string& key, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] {
            for (const auto& [n, k] : events)
                if (n == name && k == key)
                    return true;
            return false;
        });
    }
};

TEST(DiscoveryOnJack, UsbPedalIsFoundAndListedUnderItsSerialNumber)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // A serial of this process's own, so that pedals of other runs on the server are told apart.
    char serialText[16];
    // Process id 4660 gives 4660 >> 7 = 36 (24 in hex) and 4660 & 0x7F = 52 (34 in hex), so the
    // serial is 2A24347C0102. The masks keep both bytes at 7F or below, the range of a MIDI data
    // byte. Twelve characters and the terminator fit in the buffer; ids 16384 apart give the same
    // serial.
    std::snprintf(serialText, sizeof serialText, "2A%02X%02X7C0102", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    const std::string serial = serialText;
    Simulator sim({"Osmuth:00:0500:" + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    Published published;
    {
        auto settings = DeviceManagerSettingsDefault();
        settings.scanPeriod = 500ms;
        settings.scannerStartDelay = 200ms;
        settings.detectorStartDelay = 0ms;
        const auto managerMade = DeviceManager::create(settings);
        DeviceManager& manager = *managerMade;
        using DC::Events::Delivery;
        // Adds one entry for each listed device, so the wait below finds this pedal even when
        // others are in the same list.
        auto listed = DC::Events::subscribe<EventName::DeviceListUpdate>(
            manager.eventBus,
            [&published](const DTO::DeviceListUpdatedDTO& record) {
                for (const auto& [key, device] : record.devices)
                    published.add(EventName::DeviceListUpdate, key);
            },
            Delivery::BusQueue);
        // A change that carries no device is not recorded, as it has no serial number to file it
        // under.
        auto current = DC::Events::subscribe<EventName::CurrentDeviceChanges>(
            manager.eventBus,
            [&published](const DTO::CurrentDeviceChangedDTO& record) {
                if (record.device)
                    published.add(EventName::CurrentDeviceChanges, record.device->getSerialNumber());
            },
            Delivery::BusQueue);

        EXPECT_TRUE(published.waitFor(EventName::DeviceListUpdate, serial, 20s)) << "event 0 lists the pedal";
        auto device = manager.getDevice(serial);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->fidpid(), 0x1303u);
        EXPECT_EQ(device->getSerialNumber(), serial);
        auto connection = manager.getMidiDevice(serial);
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(connection->getState(), 0);
        // With other pedals on the server, one of those may have become current instead, so this
        // is checked only when the pedal is alone.
        if (manager.getDeviceList().size() == 1) {
            EXPECT_TRUE(published.waitFor(EventName::CurrentDeviceChanges, serial, 5s))
                << "the first pedal becomes current";
        }
        // Ends both subscriptions while the manager and its event bus still exist. After a failed
        // assertion, the reverse order of destruction does the same.
        listed.reset();
        current.reset();
    }
    // Comes after the inner block, so the manager is already destroyed when the pedal disappears.
    sim.stop();
}

} // namespace
