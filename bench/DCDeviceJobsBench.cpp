// A whole backup of a 300-slot JSON-protocol pedal that answers at once, on
// the in-process back end: one request per slot, nothing waits out a limit.

#include "BackupRecord/Backup.h"
#include "BackupManager/BackupManager.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include "SimulatedConnection.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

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

// The whole backup job: every slot read, then the backup written into a store
// of its own. Its floor is the path's fixed waits (the JSON path has none)
// plus its bytes at USB full speed: four USB-MIDI bytes carry three of a
// message, at 12 Mbit/s.
void BM_BackupJobOf300Slots(benchmark::State& state)
{
    BenchRig::SimulatedConnection rig("Parrow JQ", true);
    rig.connection->version(DC::Version(99, 0));
    auto device = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(rig.connection, nullptr));
    rig.start(device);
    const auto folder = std::filesystem::temp_directory_path() / ("orvel-backup-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    BackupManager store(folder.string(), {[] {}, [](int) {}});
    std::size_t slots = 0;
    double bytes = 0;
    double minimumMs = 0;
    double measuredMs = 0;
    for (auto _ : state) {
        rig.pedal->clearReceived();
        rig.replyBytes = 0;
        const auto started = std::chrono::steady_clock::now();
        std::shared_ptr<CancelHandle> cancel;
        const auto backup = device->createBackup({}, cancel);
        if (!backup || !store.addBackup(backup)) {
            state.SkipWithError("backup failed");
            break;
        }
        measuredMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        slots = backup->data->presets.size();
        std::size_t requests = 0;
        for (const auto& message : rig.pedal->received())
            requests += message.bytes.size();
        bytes = static_cast<double>(requests + rig.replyBytes.load());
        constexpr double fixedWaitsMs = 0;
        minimumMs = fixedWaitsMs + bytes * 4.0 / 3.0 * 8.0 / 12e6 * 1000.0;
    }
    state.counters["slots"] = static_cast<double>(slots);
    state.counters["bytes"] = bytes;
    state.counters["minimum_ms"] = minimumMs;
    if (state.iterations() > 0 && minimumMs > 0)
        state.counters["ratio"] = measuredMs / static_cast<double>(state.iterations()) / minimumMs;
    device->stopInteractions();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BackupJobOf300Slots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
