/*
 * Times one 300-preset backup on its way through the disk: one BackupManager adds it, then a
 * second one, opened on the same folder, lists what it finds.
 */
#include "BackupManager/BackupManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::shared_ptr<Backup> pedalBackup()
{
    auto backup = std::make_shared<Backup>("Bench", "300 presets");
    backup->deviceType = DC::Quor;
    backup->data = std::make_shared<BackupData>();
    // Speed wraps to stay within 0 to 127: slot 130 gets 2.
    for (int i = 0; i < 300; ++i)
        backup->data->presets[i] = "{\"" + std::to_string(i) + "\":{\"info\":{\"product\":\"Quor\",\"name\":\"Preset " +
                                   std::to_string(i) +
                                   "\",\"format\":17},\"state\":{\"Ramp\":1,\"Speed\":" + std::to_string(i % 128) +
                                   ",\"Depth\":64,\"Mix\":90,\"Bypass\":false,\"expression\":[]}}}";
    backup->data->globals = R"({"midi channel":1,"tempo":120})";
    return backup;
}

// Writing a 300-preset backup and reading it back in a new store.
void BM_BackupWriteAndRead(benchmark::State& state)
{
    char pattern[] = "/tmp/orvel-backup-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    BackupManager::Hooks quiet{[] {}, [](int) {}};
    for (auto _ : state) {
        {
            // The inner block destroys the writer before the reader opens the folder. Building the
            // backup is part of the timed work.
            BackupManager store(folder, quiet);
            store.getBackupList();
            store.addBackup(pedalBackup());
        }
        BackupManager reader(folder, quiet);
        benchmark::DoNotOptimize(reader.getBackupList());
        // Each iteration must start with an empty folder, or the backups would add up; mkdtemp
        // made it only once, so it is created again here, off the clock.
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.SetLabel("ms per write and read-back");
}
BENCHMARK(BM_BackupWriteAndRead)->Unit(benchmark::kMillisecond);

} // namespace
