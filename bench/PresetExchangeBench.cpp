#include "Controllers/PresetLibrary/PresetExchangeFile.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "Utils/SafeWrite.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace PresetList;

// A user folder of 1,000 presets of the model, as a pedal's export gives them.
NodePtr folderOf(DC::DeviceType type)
{
    auto folder = std::make_shared<FolderNode>(std::string("Set"));
    std::vector<std::uint8_t> image;
    if (type == DC::Parrow) {
        // One preset image message, read once, stands for every preset.
        std::vector<std::uint8_t> data(643, 0);
        data[0] = 0x62;
        for (std::size_t i = 626; i < 642; ++i)
            data[i] = ' ';
        image = {0xF0, 0x00, 0x01, 0x55, 0x12, 0x01};
        image.insert(image.end(), data.begin(), data.end());
        image.push_back(0xF7);
    }
    for (int i = 0; i < 1000; ++i) {
        std::shared_ptr<Preset> preset;
        if (type == DC::Parrow) {
            preset = PresetExchangeFile::readPresets(image).front();
        } else {
            preset = std::make_shared<Preset>();
            preset->deviceType = type;
            preset->setJsonParameters(
                OsmuthDefaultPresets()[static_cast<std::size_t>(i) % OsmuthDefaultPresets().size()]);
        }
        preset->setName("Preset " + std::to_string(i), true);
        folder->addChild(std::make_shared<PresetNode>(preset));
    }
    return folder;
}

std::string scratchPath()
{
    return (std::filesystem::temp_directory_path() / ("orvel-exchange-bench-" + std::to_string(getpid()) + ".syx"))
        .string();
}

// Export: the bytes built from the folder and written to a file.
void BM_ExportOf1000Presets(benchmark::State& state)
{
    const auto type = static_cast<DC::DeviceType>(state.range(0));
    const auto folder = folderOf(type);
    const auto path = scratchPath();
    for (auto _ : state) {
        const auto built = PresetExchangeFile::exportNodes({folder});
        benchmark::DoNotOptimize(FileUtils::writeFileSafely(path, built.bytes));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ExportOf1000Presets)->Arg(DC::Osmuth)->Arg(DC::Parrow)->Unit(benchmark::kMillisecond);

// The same bytes written as plainly as a durable write can be, beside the
// export: to a new file next to the target, flushed to the disk and renamed
// over it. An exported file must survive a crash whole or not at all, so the
// export's safe write does the same, and the two are set against each other
// at the same durability; what the export takes beyond this is its own.
void BM_ExportAnchorDurablePlainWriteOfTheBytes(benchmark::State& state)
{
    const auto bytes = PresetExchangeFile::exportNodes({folderOf(static_cast<DC::DeviceType>(state.range(0)))}).bytes;
    const auto path = scratchPath();
    const auto temporary = path + ".new";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            state.SkipWithError("the file could not be made");
            break;
        }
        const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        const bool flushed = ::fsync(fd) == 0;
        ::close(fd);
        if (!written || !flushed || std::rename(temporary.c_str(), path.c_str()) != 0) {
            state.SkipWithError("the file could not be written");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::remove(temporary.c_str());
    std::remove(path.c_str());
}
BENCHMARK(BM_ExportAnchorDurablePlainWriteOfTheBytes)->Arg(DC::Osmuth)->Arg(DC::Parrow)->Unit(benchmark::kMillisecond);

// Import: the file read, its presets parsed and put into a preview folder.
void BM_ImportOf1000Presets(benchmark::State& state)
{
    const auto path = scratchPath();
    FileUtils::writeFileSafely(
        path, PresetExchangeFile::exportNodes({folderOf(static_cast<DC::DeviceType>(state.range(0)))}).bytes);
    for (auto _ : state) {
        const auto read = PresetExchangeFile::readFile(path, {});
        auto preview = std::make_shared<FolderNode>(static_cast<DC::DeviceType>(state.range(0)));
        for (const auto& preset : read->presets)
            preview->children.push_back(std::make_shared<PresetNode>(preset));
        benchmark::DoNotOptimize(preview->children.size());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ImportOf1000Presets)->Arg(DC::Osmuth)->Arg(DC::Parrow)->Unit(benchmark::kMillisecond);

// The same file read as it is, beside the import.
void BM_ImportAnchorPlainReadOfTheFile(benchmark::State& state)
{
    const auto path = scratchPath();
    FileUtils::writeFileSafely(
        path, PresetExchangeFile::exportNodes({folderOf(static_cast<DC::DeviceType>(state.range(0)))}).bytes);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.size());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ImportAnchorPlainReadOfTheFile)->Arg(DC::Osmuth)->Arg(DC::Parrow)->Unit(benchmark::kMillisecond);

// The largest file read, of tiny messages (globals entries) but for two
// presets: one streaming pass, one message held at a time.
void BM_ReadOfA64MiBFileOfTinyMessages(benchmark::State& state)
{
    const auto path = scratchPath();
    {
        std::ofstream out(path, std::ios::binary);
        const auto presets = PresetExchangeFile::exportNodes({folderOf(DC::Osmuth)}).bytes;
        out.write(reinterpret_cast<const char*>(presets.data()), 2 * presets.size() / 1000);
        std::string tiny = std::string("\xF0\x00\x01\x55\x13\x03\x39\x7F\x01\x02\x01\x00\x00\x00\x00", 15);
        tiny += "{\"x\":1}\xF7";
        std::string block;
        while (block.size() < (1u << 20))
            block += tiny;
        for (int i = 0; i < 63; ++i)
            out << block;
    }
    for (auto _ : state) {
        const auto read = PresetExchangeFile::readFile(path, {});
        benchmark::DoNotOptimize(read->presets.size());
    }
    std::remove(path.c_str());
    state.SetLabel("ms per file");
}
BENCHMARK(BM_ReadOfA64MiBFileOfTinyMessages)->Unit(benchmark::kMillisecond);

} // namespace
