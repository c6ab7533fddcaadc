// A fast drag of one knob of a 3D pedal: the central panel's parameter queue
// and its core's output path, both real, against the in-process simulated
// Osmuth, its first knob moved 1,000 times a second for 2 s. Counters:
// frames_per_s, the SET frames of the knob the pedal took a second (the
// queue's 50 ms passes allow 20); moves_per_frame; last_move_to_frame_ms,
// from the last move to the frame that carries its value.

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"
#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/CentralPanelParamProcessorQueue.h"

#include "../SimulatedConnection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* knob = "Drive";

// The knob's value in a SET frame the pedal took, or none for any other message.
std::optional<long> knobValueIn(const PedalSim::Message& message)
{
    const auto frame = PedalSim::JsonSysex::parse(message);
    if (!frame || frame->cmd != PedalSim::JsonSysex::Set)
        return std::nullopt;
    const std::string text(frame->data.begin(), frame->data.end());
    const std::string key = std::string("\"") + knob + "\":";
    const auto at = text.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

// The simulated pedal, its device in a device manager of its own (which
// discovers nothing), the panel's core and its parameter queue.
struct DragRig {
    DragRig()
        : sim("Osmuth", true), manager(DeviceManager::create(quietSettings())),
          previous(Core::Instance()->deviceManager.exchange(manager))
    {
        sim.connection->version(DC::Version(99, 0));
        sim.out->connect(sim.connection);
        sim.start(nullptr);
        device = DeviceFactory::create(sim.connection, nullptr, manager);
        sim.start(std::dynamic_pointer_cast<DC::IMidiInputDevice>(device));
        if (device->getSerialNumber().empty())
            device->setSerialNumber("bench-osmuth");
        serial = device->getSerialNumber();
        manager->addDeviceToList(serial, device);
        core = std::make_unique<CentralPedalPanelInterractor>();
        queue = std::make_unique<CentralPanelParamProcessorQueue>();
        queue->setCallback([this](int, const std::string& id, std::int64_t value) {
            core->sendParameterChange(id, static_cast<std::int32_t>(value), serial);
        });
    }
    ~DragRig()
    {
        queue.reset();
        core.reset();
        manager->removeDeviceFromList(device, nullptr);
        device->stopInteractions();
        device.reset();
        Core::Instance()->deviceManager.store(previous);
        manager->terminate();
    }

    // Discovery would start long after the run.
    static DeviceManagerSettings quietSettings()
    {
        auto settings = DeviceManagerSettingsDefault();
        settings.scannerStartDelay = std::chrono::hours(1);
        settings.detectorStartDelay = std::chrono::hours(1);
        return settings;
    }

    BenchRig::SimulatedConnection sim;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
    std::shared_ptr<DC::BaseDevice> device;
    std::string serial;
    std::unique_ptr<CentralPedalPanelInterractor> core;
    std::unique_ptr<CentralPanelParamProcessorQueue> queue;
};

void fastKnobDrag(benchmark::State& state)
{
    DragRig rig;
    constexpr int moves = 2000;
    double framesPerSecond = 0, movesPerFrame = 0, lastMoveToFrameMs = 0;
    for (auto _ : state) {
        rig.sim.pedal->clearReceived();
        const auto start = Clock::now();
        long value = 0;
        for (int move = 0; move < moves; ++move) {
            // Up and down the knob's 0 to 255, a step a move.
            value = move / 255 % 2 == 0 ? move % 255 : 255 - move % 255;
            rig.queue->enqueue(0, knob, value);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(move + 1));
        }
        const auto lastMove = Clock::now();
        // The frame of the last value, after the last move.
        std::optional<Clock::time_point> carried;
        const auto limit = lastMove + std::chrono::seconds(5);
        while (!carried && Clock::now() < limit) {
            for (const auto& received : rig.sim.pedal->received())
                if (received.at >= lastMove && knobValueIn(received.bytes) == value)
                    carried = received.at;
            if (!carried)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!carried) {
            state.SkipWithError("the last move's value did not reach the pedal");
            return;
        }
        std::size_t frames = 0;
        for (const auto& received : rig.sim.pedal->received())
            frames += knobValueIn(received.bytes) ? 1 : 0;
        const double seconds = std::chrono::duration<double>(*carried - start).count();
        framesPerSecond = static_cast<double>(frames) / seconds;
        movesPerFrame = static_cast<double>(moves) / static_cast<double>(std::max<std::size_t>(frames, 1));
        lastMoveToFrameMs = std::chrono::duration<double, std::milli>(*carried - lastMove).count();
    }
    state.counters["frames_per_s"] = framesPerSecond;
    state.counters["allowed_per_s"] = 1000.0 / CentralPanelParamProcessorQueue::passInterval.count();
    state.counters["moves_per_frame"] = movesPerFrame;
    state.counters["last_move_to_frame_ms"] = lastMoveToFrameMs;
}

BENCHMARK(fastKnobDrag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
