// A whole read of a JSON-protocol pedal's 300 slots and a streamed write of
// a 5000-byte preset, against a simulated pedal on the in-process back end
// that answers at once. Neither flow has a fixed pause of its own (the
// counter says so), so the time is what the engine and the round trips take.
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/Requests/Request.h"
#include "Models/DCPreset.h"
#include "SimulatedConnection.h"

#include <benchmark/benchmark.h>

#include <future>

namespace {

// One simulated pedal with its device object on a live connection.
struct Rig {
    explicit Rig(const char* modelName) : sim(modelName, true)
    {
        sim.connection->version(DC::Version(99, 0));
        sim.out->connect(sim.connection);
        // Connected first without a device object, so that attaching the
        // device object reports nothing to it.
        sim.start(nullptr);
        device = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(sim.connection, nullptr));
        sim.start(device);
    }
    ~Rig() { device.reset(); }

    BenchRig::SimulatedConnection sim;
    std::shared_ptr<DC::DCDevice> device;
};

void BM_ReadAllSlots(benchmark::State& state)
{
    Rig rig("Nimbrel");
    for (auto _ : state) {
        std::promise<void> done;
        rig.device->loadPresets(0, 300, [&done](std::shared_ptr<Request>) { done.set_value(); });
        done.get_future().wait();
        rig.sim.pedal->clearReceived();
    }
    state.counters["fixed_pauses_ms"] = 0;
    state.counters["slots"] = 298; // 127 and 255 are never read
}
BENCHMARK(BM_ReadAllSlots)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamedWrite5000Bytes(benchmark::State& state)
{
    Rig rig("Parrow JQ");
    const std::string head = R"({"7":{"info":{"name":")", tail = R"("},"state":{"Mix":1}}})";
    auto preset = std::make_shared<Preset>();
    preset->setJsonParameters(head + std::string(5000 - head.size() - tail.size(), 'a') + tail);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.device->setPreset(preset, 7));
        rig.sim.pedal->clearReceived();
    }
    state.counters["fixed_pauses_ms"] = 0;
    state.counters["frames"] = 12;
}
BENCHMARK(BM_StreamedWrite5000Bytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
