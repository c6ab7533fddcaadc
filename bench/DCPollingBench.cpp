// One polling pass of a Parrow JQ (STATE, CONFIG, STATE and the comparison
// with the current slot) against a simulated pedal on the in-process back end
// that answers at once. The pass runs on the benchmark's thread without the
// pause between passes, so the time is what the engine and the round trips take.
#include "DeviceManager/DCDevice/DCDevice.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "SimulatedConnection.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PollingPassParrowJQ(benchmark::State& state)
{
    BenchRig::SimulatedConnection sim("Parrow JQ", true);
    sim.connection->version(DC::Version(99, 0));
    sim.out->connect(sim.connection);
    sim.start(nullptr);
    // Made without the factory: no polling thread runs beside the benchmark.
    auto device = std::make_shared<DC::DCDevice>(sim.connection, nullptr);
    device->setSharedPtr(device);
    sim.start(device);
    device->mAllPresetsLoaded = true;
    device->mStorageState = DC::DeviceStorageState::LOADED;
    device->startPolling();
    // The first pass brings the live state; the current slot then holds it.
    device->runPollingPass();
    const auto live = device->getCurrentStatePtr()->currentPresetCopyWithUUID();
    if (!live) {
        state.SkipWithError("no live preset after the first pass");
        return;
    }
    auto slot = PresetOps::makeSlot(*live);
    PresetOps::setNumber(*slot, 0);
    device->mPresetList.set(0, slot);
    device->getCurrentStatePtr()->mCurrentPresetNumber = 0;
    for (auto _ : state) {
        device->runPollingPass();
        sim.pedal->clearReceived();
    }
    state.counters["requests"] = 3;
    state.counters["fixed_pauses_ms"] = 0;
    device->stopInteractions();
}
BENCHMARK(BM_PollingPassParrowJQ)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
