/*
 * Lets the device tests run a BaseDevice without hardware and see what it does. EventRecorder
 * installs a new device manager in the engine object and collects the events published on its bus,
 * while TestKind logs the hardware calls the base class makes. TestKind takes its host from the
 * engine object when constructed, so the recorder has to be made first for a device's events to
 * reach it. Both logs are guarded by a mutex, as events and calls can come from several threads.
 * The free functions at the end build a device and fill its slots.
 */
#pragma once

#include "PlatformServices.h"
#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Parsers/JSON_Parser.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "Utils/USBWatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DeviceTest {

using namespace std::chrono_literals;
using DC::Events::EventName;

// Ignores the callback it is given, so no USB arrival or removal is reported during a test.
class IdleWatcher : public USBWatcher {
public:
    void start(Callback) override {}
    void stop() override {}
};

// Installs a device manager in the engine object for the test's lifetime and
// records every device event on its bus; a device publishes there when it is
// handed the manager (`manager`) as its host.
class EventRecorder {
    // First, so that it is made before the device manager and ends after it.
    Platform::ScopedServices platform_{
        [](PlatformServices& services) { services.usbWatcher = [] { return std::make_unique<IdleWatcher>(); }; }};

public:
    using Event = DC::Events::Message;

    EventRecorder()
    {
        manager = DeviceManager::create();
        // The exchange hands back the manager installed before, which the destructor puts back so
        // that one test does not leave its manager to the next.
        previous = Core::Instance()->deviceManager.exchange(manager);
        std::vector<EventName> names;
        // Events outside this list are not recorded. A test that expects no event of some id
        // proves something only if the id is listed here.
        for (int id : {2, 3, 4, 5, 6, 7, 11, 12, 15, 17, 18, 33, 401, 503, 601, 602})
            names.push_back(static_cast<EventName>(id));
        // The callback captures the shared store and not the recorder, so a delivery that is still
        // running while the recorder goes away writes into memory it keeps alive.
        subscription = DC::Events::subscribeMessages(
            manager->eventBus, names,
            [store = store](const Event& event) {
                std::lock_guard lock(store->mutex);
                store->events.push_back(event);
                store->changed.notify_all();
            },
            DC::Events::Delivery::BusQueue);
    }
    ~EventRecorder()
    {
        // Ends the subscription before the previous manager comes back.
        subscription.reset();
        Core::Instance()->deviceManager.store(previous);
    }

    // Waits until no event arrived for a short while; returns all recorded.
    std::vector<Event> settle()
    {
        std::unique_lock lock(store->mutex);
        // Each new event restarts the 150 ms wait, and the list is returned once a full wait
        // brings nothing. Every call therefore takes at least that long, and it would not return
        // while events keep coming at shorter intervals. Comparing with seen also keeps a spurious
        // wake-up from ending the wait.
        std::size_t seen = store->events.size();
        for (;;) {
            store->changed.wait_for(lock, 150ms, [&] { return store->events.size() != seen; });
            if (store->events.size() == seen)
                return store->events;
            seen = store->events.size();
        }
    }
    std::vector<int> ids()
    {
        std::vector<int> out;
        for (const auto& event : settle())
            out.push_back(event.id());
        return out;
    }
    // Settles on every call, so it also serves as a wait for work that ends in an event.
    std::vector<Event> of(int id)
    {
        std::vector<Event> out;
        for (const auto& event : settle())
            if (event.id() == id)
                out.push_back(event);
        return out;
    }
    void clear()
    {
        // Waits first, so that late events of the setup are dropped here and not counted in the
        // part under test.
        settle();
        std::lock_guard lock(store->mutex);
        store->events.clear();
    }

    template <EventName E>
    static const DC::Events::RecordOf<E>& as(const Event& event)
    {
        return event.record<E>();
    }

    struct Store {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Event> events;
    };
    std::shared_ptr<Store> store = std::make_shared<Store>();
    DC::Events::Subscription subscription;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
};

// A device kind that records the virtual calls the base makes. It is made for
// the engine object's device manager (an EventRecorder's, when one was made
// before it) and reports to that one, as a pedal the factory makes for it does.
class TestKind : public DC::BaseDevice {
public:
    explicit TestKind(DC::DeviceType type) : BaseDevice(type)
    {
        mFidpid = DC::DeviceTypes::FidPidFromType(type);
        setHost(Core::Instance()->deviceManager.load());
    }
    // Stops the queues while the overrides and the log members still exist. By the time the base
    // destructor runs they are gone, and queued work could no longer call them.
    ~TestKind() override { shutdownQueues(); }

    void setParameterHardware(const std::string& name, int value) override
    {
        std::lock_guard lock(callMutex);
        calls.push_back("hw:" + name + "=" + std::to_string(value));
    }
    void setExpressionParameterHardware(const Expressions& assignments, bool) override
    {
        std::lock_guard lock(callMutex);
        calls.push_back("expr:" + std::to_string(assignments.size()));
    }
    void setCurrentPresetMidiDevice(std::shared_ptr<Preset> preset, bool) override
    {
        std::lock_guard lock(callMutex);
        // Logs the number of the preset, for example "transfer:3", or -99 for a null preset. The
        // pointer is kept in transferred as well, which takeCalls() does not empty.
        calls.push_back("transfer:" + std::to_string(preset ? PresetOps::number(*preset) : -99));
        transferred.push_back(preset);
    }
    void savePreset(int slot, std::shared_ptr<Preset>) override
    {
        std::lock_guard lock(callMutex);
        calls.push_back("save:" + std::to_string(slot));
    }
    void updateActiveControlValueFromCurrentState() override
    {
        std::lock_guard lock(callMutex);
        calls.push_back("active:" + getActiveControl());
    }
    void updateWriteAwailability() override
    {
        std::lock_guard lock(callMutex);
        calls.push_back("writeAvailability");
    }
    // The overrides from here on answer from public fields, so a test chooses the behaviour by
    // setting a field, such as legacy, before the call.
    std::optional<KnobAssignment> jqKnobAssignment() const override { return knobs; }
    std::optional<std::pair<std::string, std::string>> legacyKnobAssignment() const override { return legacyKnobs; }
    bool isLegacyPedal() const override { return legacy; }
    void storeTimeHistoryStart(std::int32_t previous) override { timeHistoryStart = previous; }
    void setCurrentPresetTime(float time) override { presetTime = time; }
    float historyTime() const override { return legacyHistoryTime; }
    void setHistoryTime(float time) override { legacyHistoryTime = time; }
    float currentTime() const override { return legacyCurrentTime; }
    // The cast drops the fraction, so 250.9 reads "250 ms".
    std::string mapTimeStraight(float time) const override { return std::to_string(static_cast<int>(time)) + " ms"; }

    // Returns the calls since the last take and starts a new log. The clear() is needed because a
    // moved-from vector has no guaranteed content.
    std::vector<std::string> takeCalls()
    {
        std::lock_guard lock(callMutex);
        auto out = std::move(calls);
        calls.clear();
        return out;
    }

    std::mutex callMutex;
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<Preset>> transferred;
    std::optional<KnobAssignment> knobs;
    std::optional<std::pair<std::string, std::string>> legacyKnobs;
    bool legacy = false;
    std::int32_t timeHistoryStart = -100;
    float presetTime = -1;
    float legacyHistoryTime = 0;
    float legacyCurrentTime = 0;
};

inline std::shared_ptr<TestKind> makeDevice(DC::DeviceType type)
{
    auto device = std::make_shared<TestKind>(type);
    // The device can be given its own shared pointer only after make_shared has returned, so this
    // step cannot move into the constructor.
    device->setSharedPtr(device);
    return device;
}

// A slot of the given number holding the device's current preset document.
inline std::shared_ptr<PedalPreset> slotOf(const DC::BaseDevice& device, int number, bool changed = false)
{
    // Works on a copy, so numbering and naming the slot leaves the device's current preset as it
    // is. The copy is dereferenced, so the state must hold a preset.
    auto current = device.getCurrentStatePtr()->currentPresetCopyWithUUID();
    auto slot = PresetOps::makeSlot(*current);
    PresetOps::setNumber(*slot, number);
    PresetOps::setBlank(*slot, false);
    slot->setName("Slot " + std::to_string(number), false);
    if (changed)
        slot->setIsChanged(true, "test");
    return slot;
}

// Fills the slots 0 to count - 1; a count of 3 gives "Slot 0" to "Slot 2".
inline void fillSlots(DC::BaseDevice& device, int count)
{
    for (int n = 0; n < count; ++n) {
        auto slot = slotOf(device, n);
        device.mPresetList.set(static_cast<std::uint16_t>(n), slot);
        // The stored list gets a separate copy, so an edit of the live slot object does not reach
        // it and the stored state can still be restored.
        device.mStoredPresetList.set(static_cast<std::uint16_t>(n), PresetOps::copySlot(*slot));
    }
}

} // namespace DeviceTest
