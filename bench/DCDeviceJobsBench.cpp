// A whole backup of a 300-slot JSON-protocol pedal that answers at once, on
// the in-process back end: one request per slot, nothing waits out a limit.

#include "BackupManager/Backup.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include "SimulatedConnection.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BackupOf300Slots(benchmark::State& state)
{
    BenchRig::SimulatedConnection rig("Parrow JQ", true);
    rig.connection->version(DC::Version(99, 0));
    auto device = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(rig.connection, nullptr));
    rig.start(device);
    std::size_t slots = 0;
    for (auto _ : state) {
        std::shared_ptr<CancelHandle> cancel;
        const auto backup = device->createBackup({}, cancel);
        if (!backup) {
            state.SkipWithError("backup failed");
            break;
        }
        slots = backup->data->presets.size();
        rig.pedal->clearReceived();
    }
    state.counters["slots"] = static_cast<double>(slots);
    device->stopInteractions();
}
BENCHMARK(BM_BackupOf300Slots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
