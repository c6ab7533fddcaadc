#pragma once

// A device manager scanning the in-process MIDI service with shortened waits,
// and a recorder of the device events it publishes.

#include "PlatformServices.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"
#include "SimPedal.h"
#include "VirtualMidi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace DiscoveryTest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline DeviceManagerSettings fastSettings()
{
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 150ms;
    settings.scannerStartDelay = 50ms; // observers register meanwhile
    settings.detectorStartDelay = 0ms;
    settings.interfaceReplyWait = 60ms;
    settings.fastPassWait = 50ms;
    settings.fastPassPause = 10ms;
    settings.esnTimeoutMs = 80;
    return settings;
}

inline PedalSim::Model model(const char* name)
{
    auto found = PedalSim::findModel(name);
    if (!found)
        throw std::invalid_argument(name);
    return *found;
}

// Firmware 5.00 is above every model's minimum.
inline std::shared_ptr<PedalSim::SimPedal> pedal(const char* name, PedalSim::Message serial, std::uint8_t deviceId = 0,
                                                 std::string firmware = "0500")
{
    PedalSim::PedalConfig config;
    config.model = model(name);
    config.deviceId = deviceId;
    config.firmware = std::move(firmware);
    config.serial = std::move(serial);
    return std::make_shared<PedalSim::SimPedal>(config);
}

inline bool isSerialRequest(const PedalSim::Message& m)
{
    return m.size() == 8 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x01 && m[3] == 0x55 && m[6] == 0x21;
}

inline bool isIdentityRequest(const PedalSim::Message& m)
{
    return m == PedalSim::Message{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
}

inline std::size_t countOf(const PedalSim::SimPedal& pedal, bool (*match)(const PedalSim::Message&))
{
    std::size_t n = 0;
    for (const auto& r : pedal.received())
        n += match(r.bytes) ? 1 : 0;
    return n;
}

// What the manager published, in order; devices only by their key.
class EventLog {
public:
    struct Entry {
        DC::Events::EventName name;
        std::vector<std::string> keys; // event 0: the list; 1, 8, 700: the device (empty: none)
        int channel = 0;
    };

    explicit EventLog(DeviceManager& manager) : bus_(manager.eventBus)
    {
        using DC::Events::EventName;
        subscription_ = DC::Events::subscribeMessages(
            manager.eventBus,
            {EventName::DeviceListUpdate, EventName::DeviceConnectionUpdated, EventName::CurrentDeviceChanges,
             EventName::DeviceChannelChanged},
            [state = state_](const DC::Events::Message& message) { record(*state, message); },
            DC::Events::Delivery::BusQueue);
    }

    // Returns once every event published before the call is recorded: a
    // marker published after them comes through the bus's queue behind them.
    bool flush(std::chrono::milliseconds limit = 30000ms)
    {
        auto marker = std::make_shared<DTO::DeviceChannelChangedDTO>();
        marker->channel = flushMarker;
        DC::Events::publish<DC::Events::EventName::DeviceChannelChanged>(bus_, marker);
        std::unique_lock lock(state_->mutex);
        auto isMarker = [](const Entry& e) {
            return e.name == DC::Events::EventName::DeviceChannelChanged && e.channel == flushMarker;
        };
        const bool seen = state_->changed.wait_for(
            lock, limit, [&] { return std::any_of(state_->entries.begin(), state_->entries.end(), isMarker); });
        std::erase_if(state_->entries, isMarker);
        return seen;
    }

    std::vector<Entry> entries() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->entries;
    }
    void clear()
    {
        std::lock_guard lock(state_->mutex);
        state_->entries.clear();
    }
    bool waitFor(const std::function<bool(const Entry&)>& match, std::chrono::milliseconds limit = 30000ms) const
    {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, limit, [&] {
            for (const auto& e : state_->entries)
                if (match(e))
                    return true;
            return false;
        });
    }
    // Waits for a report of the event for the key after which the condition
    // holds. The condition is looked at on each report and, for state a
    // report's listener may still be settling, again every 50 ms.
    bool waitForReport(DC::Events::EventName name, const std::string& key, const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = 30000ms) const
    {
        return waitForState(
            [&] {
                for (const auto& e : state_->entries)
                    if (e.name == name && e.keys == std::vector<std::string>{key})
                        return condition();
                return false;
            },
            limit);
    }
    // Waits until the condition holds, looking again at each report and every 50 ms.
    bool waitForState(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30000ms) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::unique_lock lock(state_->mutex);
        while (!condition()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= end)
                return false;
            state_->changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(end - now, 50ms));
        }
        return true;
    }
    int count(DC::Events::EventName name, const std::string& key) const
    {
        std::lock_guard lock(state_->mutex);
        int n = 0;
        for (const auto& e : state_->entries)
            n += e.name == name && e.keys == std::vector<std::string>{key} ? 1 : 0;
        return n;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Entry> entries;
    };

    static std::string keyOf(const DTO::DevicePtr& device) { return device ? device->getSerialNumber() : ""; }

    static void record(State& state, const DC::Events::Message& message)
    {
        using DC::Events::EventName;
        Entry entry{message.name(), {}, 0};
        switch (message.name()) {
        case EventName::DeviceListUpdate:
            for (const auto& [key, device] : message.record<EventName::DeviceListUpdate>().devices)
                entry.keys.push_back(key);
            break;
        case EventName::DeviceConnectionUpdated:
            entry.keys.push_back(keyOf(message.record<EventName::DeviceConnectionUpdated>().device));
            break;
        case EventName::CurrentDeviceChanges:
            entry.keys.push_back(keyOf(message.record<EventName::CurrentDeviceChanges>().device));
            break;
        case EventName::DeviceChannelChanged: {
            const auto& r = message.record<EventName::DeviceChannelChanged>();
            entry.keys.push_back(keyOf(r.device));
            entry.channel = r.channel;
            break;
        }
        default:
            break;
        }
        std::lock_guard lock(state.mutex);
        state.entries.push_back(std::move(entry));
        state.changed.notify_all();
    }

    static constexpr int flushMarker = -4711;
    DC::Events::EventBus& bus_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    DC::Events::Subscription subscription_;
};

// The in-process MIDI service for one test.
struct Service {
    std::shared_ptr<PedalSim::VirtualMidi> midi = std::make_shared<PedalSim::VirtualMidi>();
    Platform::ScopedServices platform{[this](PlatformServices& services) { services.midi = midi; }};
};

// Waits until the pedal has received `count` messages that match.
inline bool waitForCountOf(const PedalSim::SimPedal& pedal, bool (*match)(const PedalSim::Message&), std::size_t count,
                           std::chrono::milliseconds limit = 30000ms)
{
    return pedal.waitForMatches(match, count, limit);
}

// Waits until the scanner has finished `more` passes beyond those finished so far.
inline bool waitForMorePasses(DeviceManager& manager, int more, std::chrono::milliseconds limit = 30000ms)
{
    return manager.waitForScanPasses(manager.scanPassesFinished() + more, limit).has_value();
}

// Waits for the device list report that lists the key.
inline bool waitForDevice(DeviceManager& manager, const std::string& key, std::chrono::milliseconds limit = 30000ms)
{
    EventLog events(manager); // registered before the list is looked at
    return events.waitForState([&] { return manager.getDevice(key) != nullptr; }, limit);
}

// Waits until the pedal is current and connected and every report of that
// has gone out: an observer made afterwards has missed them all.
inline bool waitUntilCurrentAndReported(DeviceManager& manager, const std::string& key,
                                        std::chrono::milliseconds limit = 30000ms)
{
    EventLog events(manager);
    const auto connectedAndCurrent = [&] {
        const auto device = manager.getCurrentDevice();
        return device && device->getSerialNumber() == key && device->getState() == DeviceConnectionState::Connected;
    };
    return events.waitForReport(DC::Events::EventName::CurrentDeviceChanges, key, connectedAndCurrent, limit) &&
           events.waitForReport(DC::Events::EventName::DeviceConnectionUpdated, key, connectedAndCurrent, limit) &&
           events.flush(limit);
}

// An empty preset of the model.
inline std::shared_ptr<Preset> presetOf(DC::DeviceType type)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = static_cast<std::int32_t>(type);
    return preset;
}

} // namespace DiscoveryTest
