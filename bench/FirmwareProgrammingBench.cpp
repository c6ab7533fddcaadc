// A 1 MiB test image programmed into a simulated Tivik on the in-process back
// end that answers every message at once, with the engine's own waits. The
// counters set the time against the fixed waits the loop asks for: 50 ms
// after the file's attempt and 50 ms after the file, then 256 + 250 ms after
// the long form's restart.
#include "FirmwareMode.h"
#include "PlatformServices.h"
#include "SimPedal.h"
#include "Updater/DeviceInfo.h"
#include "Updater/DeviceScanner.h"
#include "Updater/Programmer.h"
#include "Updater/Timing.h"
#include "Updater/plugins/PluginFactory.h"
#include "VirtualMidi.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The Tivik's reply rules as its plug-in gives them.
class TivikRules final : public Updater::TableDeviceInterface {
public:
    // The good, bad and failed patterns differ in the byte before F7: 00, 01 or 02. They take any
    // sixth byte, while the "any" pattern wants 04 there. In the programming replies ".." stands
    // for one byte of any value and 4[23] for 42 or 43.
    TivikRules()
        : TableDeviceInterface({
              {"command.timeout.ms", std::int32_t{2200}},
              {"id.dsp1", std::string("F0 00 01 55 19 04 42 09 F7")},
              {"fwupdate.fwu.response.any", std::string("F0 00 01 55 19 04 4[23] .. F7")},
              {"fwupdate.fwu.response.good", std::string("F0 00 01 55 19 .. 4[23] 00 F7")},
              {"fwupdate.fwu.response.bad", std::string("F0 00 01 55 19 .. 4[23] 01 F7")},
              {"fwupdate.fwu.response.failed", std::string("F0 00 01 55 19 .. 4[23] 02 F7")},
              {"fwupdate.fwu.filecheck",
               std::string("F0 00 01 55 19 04 43 0C .. .. .. .. .. .. .. .. .. .. .. .. .. .. "
                           ".. .. F7")},
          })
    {
    }
    // A reply of fewer than 8 bytes, an empty one included, counts as a refusal. The size test
    // comes first, so r[7] is read only when it exists.
    bool isNak(std::vector<std::uint8_t> r) override { return r.size() < 8 || r[7] == 0x46; }
    std::string classVersion() override { return "0.0.0.1"; }
    bool hasBootcode() const override { return false; }
    std::vector<std::uint8_t> lastProgrammingMsg() const override
    {
        return {0xF0, 0x00, 0x01, 0x55, 0x19, 0x04, 0x1B, 0x02, 0x00, 0xF7};
    }
    std::string productPortName() const override { return {}; }
    std::string productName() const override { return "Tivik"; }
    std::uint32_t fidpid() override { return 0x190004; }
    bool isBootcode() const override { return false; }
};

void BM_ProgramOneMebibyteIntoATivik(benchmark::State& state)
{
    // Declared before the scanner, so it is destroyed after it: lookups for 0x1904 get these rules
    // for as long as the scanner lives.
    const Updater::ScopedPluginOverride plugin(0x1904, [] { return std::make_shared<TivikRules>(); });
    auto hub = std::make_shared<PedalSim::VirtualMidi>();
    const Platform::ScopedServices services([&](PlatformServices& s) { s.midi = hub; });
    PedalSim::PedalConfig config;
    config.model = PedalSim::findModel("Tivik").value();
    config.serial = PedalSim::defaultSerial(config.model, 3);
    auto pedal = std::make_shared<PedalSim::SimPedal>(config);
    // Nothing reads this handle; it is held so that it lasts to the end of the function. It is
    // installed before the pedal is plugged in, so the hub never shows the pedal without it.
    const auto responder = PedalSim::FirmwareResponder::install(*pedal);
    hub->plug(pedal);

    // 4096 data messages of 256 bytes.
    constexpr int messages = 4096;
    // 4096 times 256 is 1,048,576 bytes of data, the 1 MiB of the benchmark's name.
    const auto image = PedalSim::testImage(config.model, "0107", messages, 256);
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("orvel-fw-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto path = (folder / "Tivik_0107_fwu.syx").string();
    {
        const auto bytes = PedalSim::fileBytes(image);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the programmer opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::atomic<long long> fixedMs{0};
    // A copy of the timing in force with just the observer replaced: the waits keep their lengths
    // and are only added up.
    auto timing = Updater::Timing::current();
    timing.waitObserver = [&](std::chrono::milliseconds w) { fixedMs += w.count(); };
    const Updater::ScopedTiming waits(timing);

    Updater::DeviceScanner scanner;
    scanner.startDemon();
    std::vector<std::uint8_t> esn;
    // The scanner is given the serial number as ASCII hex digits, high half first: a byte 0x3A
    // becomes '3' and 'A', so the text is twice as long as the serial.
    for (unsigned char b : config.serial) {
        static const char* digits = "0123456789ABCDEF";
        esn.push_back(static_cast<std::uint8_t>(digits[b >> 4]));
        esn.push_back(static_cast<std::uint8_t>(digits[b & 0x0F]));
    }
    // A first look-up outside the loop, so that a pedal that cannot be found ends the benchmark
    // with its own message instead of a programming failure.
    const auto device = scanner.findDeviceByESN(esn);
    scanner.pause();
    scanner.waitUntilHeld(std::chrono::seconds(60));
    if (!device) {
        state.SkipWithError("the simulated Tivik was not found");
        scanner.killDemon();
        return;
    }
    for (auto _ : state) {
        // Starts over with each run, so the counter set after the loop holds the waits of the last
        // run and not the sum of all three.
        fixedMs = 0;
        // The pedal restarts after each run: find it again, outside the timing.
        state.PauseTiming();
        // It restarted after the last run: its old record is gone.
        scanner.reset();
        const auto current = scanner.findDeviceByESN(esn);
        scanner.pause();
        scanner.waitUntilHeld(std::chrono::seconds(60));
        state.ResumeTiming();
        Updater::Programmer programmer;
        std::string last;
        // Keeps the latest status with its fraction, so that a failure can name the step it
        // reached.
        programmer._statusCallback = [&](const std::string& text, float f) {
            last = text + " at " + std::to_string(f);
        };
        std::vector<std::string> files{path};
        // A pedal that was not found again fails here too, before the null pointer could be passed
        // on. SkipWithError does not leave the loop by itself, hence the break.
        if (!current || !programmer.programDevice(current, files)) {
            state.SkipWithError(("programming failed: " + last).c_str());
            break;
        }
    }
    state.counters["fixed_waits_ms"] = static_cast<double>(fixedMs.load());
    state.counters["messages"] = messages + 1;
    state.counters["image_bytes"] = static_cast<double>(PedalSim::fileBytes(image).size());
    scanner.killDemon();
    std::filesystem::remove_all(folder);
}
// Wall-clock time, because the fixed waits use hardly any CPU time and would otherwise be missing
// from the result.
BENCHMARK(BM_ProgramOneMebibyteIntoATivik)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
