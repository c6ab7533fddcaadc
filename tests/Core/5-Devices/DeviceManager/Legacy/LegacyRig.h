#pragma once

// A Kavrinth-platform pedal object on the in-process back end against the
// simulator's byte-opcode pedal, with the device events it publishes.

#include "ByteOpcode.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyPedal.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"
#include "Core/5-Devices/DeviceManager/MidiDevice/ConnectionRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace LegacyTest {

using namespace std::chrono_literals;
using DC::Events::EventName;
using Event = DC::Events::Message;

// The events of one bus, waited for by content.
class Events {
public:
    explicit Events(DC::Events::EventBus& bus)
    {
        std::vector<EventName> names;
        for (int id : {2, 4, 12, 17, 33, 501, 502, 503, 601, 602})
            names.push_back(static_cast<EventName>(id));
        subscription_ = DC::Events::subscribeMessages(
            bus, names,
            [store = store_](const Event& event) {
                std::lock_guard lock(store->mutex);
                store->events.push_back(event);
                store->changed.notify_all();
            },
            DC::Events::Delivery::BusQueue);
    }
    ~Events() { subscription_.reset(); }

    bool waitFor(const std::function<bool(const Event&)>& match, std::chrono::milliseconds limit = 30s)
    {
        std::unique_lock lock(store_->mutex);
        return store_->changed.wait_for(lock, limit, [&] {
            for (const auto& event : store_->events)
                if (match(event))
                    return true;
            return false;
        });
    }
    bool waitForCount(const std::function<bool(const Event&)>& match, std::size_t count,
                      std::chrono::milliseconds limit = 30s)
    {
        std::unique_lock lock(store_->mutex);
        return store_->changed.wait_for(lock, limit, [&] {
            std::size_t n = 0;
            for (const auto& event : store_->events)
                n += match(event) ? 1 : 0;
            return n >= count;
        });
    }
    std::vector<Event> all()
    {
        std::lock_guard lock(store_->mutex);
        return store_->events;
    }
    std::size_t count(const std::function<bool(const Event&)>& match)
    {
        std::size_t n = 0;
        for (const auto& event : all())
            n += match(event) ? 1 : 0;
        return n;
    }
    void clear()
    {
        std::lock_guard lock(store_->mutex);
        store_->events.clear();
    }
    // Records nothing more: an event the bus still delivers is not kept.
    void stop() { subscription_.reset(); }

    // Event 12 for the parameter, with the value when one is given.
    static std::function<bool(const Event&)> parameter(const std::string& name, std::optional<int> value = {})
    {
        return [name, value](const Event& event) {
            if (event.id() != 12)
                return false;
            const auto& record = event.record<EventName::SingleParamaterUpdated>();
            return record.name == name && (!value || record.value == *value);
        };
    }

private:
    struct Store {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Event> events;
    };
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
    DC::Events::Subscription subscription_;
};

// first, first + 1, ... count numbers.
inline std::vector<int> range(int first, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + i);
    return out;
}

// The numbers in the order first asked for: on a loaded machine a late answer
// has the connection or the read ask for the same slot again, which reads
// nothing new.
inline std::vector<int> withoutRepeats(const std::vector<int>& numbers)
{
    std::vector<int> out;
    for (const int n : numbers)
        if (std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    return out;
}

struct LegacyRig {
    explicit LegacyRig(const char* model) : wire(model), events(recorder.manager->eventBus)
    {
        sim = PedalSim::ByteOpcodeResponder::install(*wire.pedal);
        // Firmware new enough that the connection passes its control changes on.
        wire.device->version(DC::Version(9, 99));
        wire.device->setSerialNumber("0102030405060708");
        pedal = std::dynamic_pointer_cast<DC::LegacyPedal>(
            DeviceFactory::createKavrinth(wire.device, nullptr, recorder.manager));
        wire.device->connect(pedal);
    }
    ~LegacyRig()
    {
        if (pedal)
            pedal->stopInteractions();
        pedal.reset();
    }

    std::uint16_t fidpid() const { return wire.pedal->config().model.fidpid; }

    // Frames the pedal received with this opcode and these field bytes after it.
    static std::function<bool(const PedalSim::Message&)> frame(Bytes fields)
    {
        return [fields](const PedalSim::Message& m) {
            return m.size() == fields.size() + 7 && m[0] == 0xF0 &&
                   std::equal(fields.begin(), fields.end(), m.begin() + 6);
        };
    }
    std::vector<PedalSim::Received> received(const std::function<bool(const PedalSim::Message&)>& match) const
    {
        std::vector<PedalSim::Received> out;
        for (const auto& r : wire.pedal->received())
            if (match(r.bytes))
                out.push_back(r);
        return out;
    }
    bool waitForFrames(Bytes fields, std::size_t count = 1)
    {
        return wire.pedal->waitForMatches(frame(std::move(fields)), count, 5s);
    }

    // A slot preset as the simulator's image of that slot reads.
    std::shared_ptr<PedalPreset> slotPreset(std::uint16_t index) const
    {
        const LegacyMidiCommand reply(PedalSim::ByteOpcode::frame(fidpid(), sim->presetImage(index)));
        const LegacyGetPresetCommand read(reply);
        return std::make_shared<PedalPreset>(read.preset);
    }

    DeviceTest::EventRecorder recorder;
    WireTest::ConnectionRig wire;
    Events events;
    std::shared_ptr<PedalSim::ByteOpcodeResponder> sim;
    std::shared_ptr<DC::LegacyPedal> pedal;
};

} // namespace LegacyTest
