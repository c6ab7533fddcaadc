#pragma once

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"
#include "Core/5-Devices/DeviceManager/MidiDevice/ConnectionRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace PresetFlow {

using namespace std::chrono_literals;
namespace J = PedalSim::JsonSysex;
using Frame = J::Frame;

constexpr std::uint8_t kState = 1, kConfig = 2, kPreset = 6, kUser = 16;

// A JSON-protocol pedal with its device object on a connection that is up
// but never reported as new: nothing is read on connection, so each test
// drives the flows it shows itself. Device events, the pedal's store and the
// reported WRITE counts are at hand.
struct PresetFlowRig {
    explicit PresetFlowRig(const char* model, PedalSim::JsonSysexOptions options = {},
                           DC::Version firmware = DC::Version(99, 0))
        : rig(model, WireTest::ConnectionRig::fastTiming(), true, options)
    {
        rig.device->version(firmware);
        // Connected first without a device object, so that attaching the
        // device object reports nothing to it.
        rig.device->connect(nullptr);
        device = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(rig.device, nullptr, events.manager));
        rig.device->connect(device);
        previousReport = DC::DCDevice::setWriteReport([reports = reports](int count) {
            std::lock_guard lock(reports->mutex);
            reports->counts.push_back(count);
            reports->changed.notify_all();
        });
    }
    ~PresetFlowRig()
    {
        DC::DCDevice::setWriteReport(previousReport);
        device->stopInteractions();
        device.reset();
    }

    // The frames of this protocol the pedal received, in order, that match.
    std::vector<Frame> frames(const std::function<bool(const Frame&)>& match = {}) const
    {
        std::vector<Frame> out;
        for (const auto& received : rig.pedal->received())
            if (auto frame = J::parse(received.bytes); frame && (!match || match(*frame)))
                out.push_back(*frame);
        return out;
    }
    std::vector<PedalSim::Message> rawFrames(const std::function<bool(const Frame&)>& match) const
    {
        std::vector<PedalSim::Message> out;
        for (const auto& received : rig.pedal->received())
            if (auto frame = J::parse(received.bytes); frame && match(*frame))
                out.push_back(received.bytes);
        return out;
    }
    static std::function<bool(const Frame&)> is(std::uint8_t cmd, std::uint8_t tgt)
    {
        return [cmd, tgt](const Frame& f) { return f.cmd == cmd && f.tgt == tgt; };
    }
    // Slot number a GET, LOAD or SET of a preset names.
    static int slotOf(const Frame& frame) { return frame.data.size() >= 2 ? (frame.data[0] << 7) | frame.data[1] : -1; }
    // Waits until the pedal has received `count` frames that match.
    bool waitForFrames(const std::function<bool(const Frame&)>& match, std::size_t count = 1,
                       std::chrono::milliseconds limit = 20s) const
    {
        return rig.pedal->waitForMatches(
            [match](const PedalSim::Message& m) {
                const auto frame = J::parse(m);
                return frame && match(*frame);
            },
            count, limit);
    }

    // True once `count` events of the id have been published (all since the last clear).
    bool waitForEvent(int id, std::size_t count = 1, std::chrono::milliseconds limit = 30s)
    {
        auto& store = *events.store;
        std::unique_lock lock(store.mutex);
        return store.changed.wait_for(lock, limit, [&] {
            return static_cast<std::size_t>(std::count_if(store.events.begin(), store.events.end(),
                                                          [id](const auto& e) { return e.id() == id; })) >= count;
        });
    }

    // Waits until the condition holds, looked at again as each event comes.
    bool waitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit = 30s)
    {
        auto& store = *events.store;
        std::unique_lock lock(store.mutex);
        return store.changed.wait_for(lock, limit, holds);
    }

    // Until an Osmuth has taken, from the device's own queue, the settings of
    // `count` presets sent to it since the events were last cleared: each
    // send shows its slot as written, then as idle.
    bool waitForSettingsSent(std::size_t count = 1, std::chrono::milliseconds limit = 60s)
    {
        return waitUntil(
            [&] {
                std::size_t idle = 0;
                for (const auto& event : events.store->events)
                    if (event.id() == 601)
                        for (const auto& [slot, state] :
                             DeviceTest::EventRecorder::as<DC::Events::EventName::PresetStateUpdate>(event).states)
                            idle += state == PresetState::IDLE;
                return idle >= count;
            },
            limit);
    }

    // The WRITE count reported once a WRITE has ended.
    std::optional<int> waitForWriteReport(std::chrono::milliseconds limit = 30s)
    {
        std::unique_lock lock(reports->mutex);
        if (!reports->changed.wait_for(lock, limit, [&] { return !reports->counts.empty(); }))
            return std::nullopt;
        return reports->counts.front();
    }

    void clearWriteReports()
    {
        std::lock_guard lock(reports->mutex);
        reports->counts.clear();
    }

    // A preset of the given document.
    static std::shared_ptr<Preset> presetOf(const std::string& json)
    {
        auto preset = std::make_shared<Preset>();
        preset->setJsonParameters(json);
        return preset;
    }
    // A preset of this model with the given document.
    std::shared_ptr<Preset> presetFor(const std::string& json) const
    {
        auto preset = presetOf(json);
        PresetOps::setDeviceType(*preset, static_cast<std::int32_t>(device->deviceType()));
        return preset;
    }
    // The product name the pedal writes in its documents.
    std::string product() const
    {
        std::string out;
        for (const char c : rig.pedal->config().model.name)
            if (c != ' ')
                out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        return out;
    }
    // A small preset document of this model for slot `number`.
    std::string document(int number, const std::string& name, const std::string& state = R"({"Mix":1})") const
    {
        return "{\"" + std::to_string(number) + R"(":{"info":{"product":")" + product() + R"(","name":")" + name +
               R"(","format":1},"state":)" + state + "}}";
    }

    // A slot body as the simulated pedal keeps it.
    std::string body(const std::string& name, const std::string& state = R"({"Mix":1})") const
    {
        const std::string text = document(0, name, state);
        return text.substr(5, text.size() - 6);
    }

    // Puts a named slot into the device's slot lists: the live state's
    // document where the model has one (or no state is given), else a small
    // document of its own.
    std::shared_ptr<PedalPreset> putSlot(int number, const std::string& name, bool changed = false,
                                         const std::string& state = {})
    {
        auto live = device->getCurrentStatePtr()->currentPresetCopyWithUUID();
        if (!state.empty() || !live || PresetOps::json(*live).empty())
            device->getCurrentStatePtr()->setCurrentPreset(
                presetFor(document(number, name, state.empty() ? R"({"Mix":1})" : state)), Source::DEVICE);
        auto slot = DeviceTest::slotOf(*device, number, changed);
        slot->setName(name, true);
        slot->setNumber(number, true);
        device->mPresetList.set(static_cast<std::uint16_t>(number), slot);
        device->mStoredPresetList.set(static_cast<std::uint16_t>(number), PresetOps::copySlot(*slot));
        return slot;
    }

    std::optional<std::string> pedalSlot(int slot)
    {
        std::optional<std::string> body;
        rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { body = store.slot(slot); });
        return body;
    }

    struct Reports {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<int> counts;
    };

    DeviceTest::EventRecorder events;
    WireTest::ConnectionRig rig;
    std::shared_ptr<DC::DCDevice> device;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    DC::DCDevice::WriteReport previousReport;
};

// The preset-state records of event 601, in order: slot -> state.
inline std::vector<std::map<std::int32_t, PresetState>> presetStates(DeviceTest::EventRecorder& events)
{
    std::vector<std::map<std::int32_t, PresetState>> out;
    for (const auto& event : events.of(601))
        out.push_back(DeviceTest::EventRecorder::as<DC::Events::EventName::PresetStateUpdate>(event).states);
    return out;
}

// A message of the pedal as the connection hands it to the device.
inline std::shared_ptr<MidiCommand> message(const PresetFlowRig& rig, std::uint8_t cmd, std::uint8_t tgt,
                                            const std::string& json, std::uint8_t idx = 127)
{
    const PedalSim::Message data(json.begin(), json.end());
    const auto bytes = J::build(static_cast<std::uint16_t>(rig.device->fidpid()), 0, cmd, tgt, idx, data);
    return std::make_shared<MidiCommand>(Bytes(bytes.begin(), bytes.end()));
}

} // namespace PresetFlow
