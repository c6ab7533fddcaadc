// A 1 MiB image sent to a Tivik that the pedal-sim program plays on JACK,
// with the engine's own timing: one acknowledged message after another, then
// the restart. Each benchmark starts a JACK server of its own (jackd -d dummy
// at 48 kHz) with the period its argument gives in frames: 48 frames is 1 ms,
// the frame of USB-MIDI. The counters set the time against the wire time at
// USB full-speed MIDI (3 bytes of system-exclusive data per 4-byte event, 16
// events per 64-byte packet, at most 19 packets per 1 ms frame: about 912
// bytes per ms) plus the fixed waits (50 ms after the attempt, 50 ms after
// the file, 256 + 250 ms after the restart) and the JACK period;
// periods_per_message is what is left after the fixed waits, per message and
// period. An acknowledged message cannot take less than two periods: one out,
// one back.
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "FirmwareMode.h"
#include "PlatformServices.h"
#include "Updater/DeviceInfo.h"
#include "Updater/DeviceScanner.h"
#include "Updater/FwUpdateViewController.h"
#include "Updater/Programmer.h"
#include "Updater/Timing.h"
#include "tests/e2e/JackTestSupport.h"

#include <benchmark/benchmark.h>

#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

extern char** environ;

namespace {

using BenchClock = std::chrono::steady_clock;

// The period of the benchmark's own server, in frames at 48 kHz.
constexpr int kOneMsPeriod = e2e::PrivateJackServer::kOneMsPeriodFrames;

// The JACK server's period in ms; 0 when none answers.
double jackPeriodMs()
{
    jack_status_t status{};
    jack_client_t* client = jack_client_open("orvel-bench-probe", JackNoStartServer, &status);
    if (!client)
        return 0;
    const double ms = 1000.0 * jack_get_buffer_size(client) / jack_get_sample_rate(client);
    jack_client_close(client);
    return ms;
}

// The time per message and period that the fixed waits leave.
double periodsPerMessage(double seconds, double fixedMs, int messages, double periodMs)
{
    return (seconds * 1000.0 - fixedMs) / messages / periodMs;
}

// The moments of the first and the last message a flow reported written:
// what lies between them is the message loop alone, without the flow's
// set-up, look-ups and restart.
struct MessageLoop {
    std::mutex mutex;
    BenchClock::time_point begun, ended;
    std::optional<BenchClock::time_point> first, last;
    int reports = 0;

    void begin()
    {
        std::lock_guard lock(mutex);
        begun = BenchClock::now();
        first.reset();
        last.reset();
        reports = 0;
    }
    void written()
    {
        const auto now = BenchClock::now();
        std::lock_guard lock(mutex);
        if (!first)
            first = now;
        last = now;
        ++reports;
    }
    // Periods per message between the first report and the last; 0 without two.
    double periodsPerMessage(double periodMs)
    {
        std::lock_guard lock(mutex);
        if (!first || reports < 2)
            return 0;
        return std::chrono::duration<double, std::milli>(*last - *first).count() / (reports - 1) / periodMs;
    }
    void end()
    {
        std::lock_guard lock(mutex);
        ended = BenchClock::now();
    }
    // The flow's time before its first message was written, and after its last.
    void count(benchmark::State& state, double periodMs)
    {
        state.counters["loop_periods_per_message"] = periodsPerMessage(periodMs);
        std::lock_guard lock(mutex);
        if (!first)
            return;
        state.counters["before_loop_s"] = std::chrono::duration<double>(*first - begun).count();
        state.counters["after_loop_s"] = std::chrono::duration<double>(ended - *last).count();
    }
};

void BM_OneMebibyteToATivikOnJack(benchmark::State& state)
{
    const e2e::PrivateJackServer jack("-bench", 20000, static_cast<int>(state.range(0)));
    const double period = jack.started() ? jackPeriodMs() : 0;
    if (period <= 0) {
        state.SkipWithError("no JACK server could be started");
        return;
    }
    const auto model = PedalSim::findModel("Tivik").value();
    const auto serial = PedalSim::defaultSerial(model, 9);
    std::string serialText;
    for (unsigned char b : serial) {
        static const char* digits = "0123456789ABCDEF";
        serialText += digits[b >> 4];
        serialText += digits[b & 0x0F];
    }
    // 4096 data messages of 256 bytes: each fits one JACK event.
    constexpr int messages = 4096;
    const auto image = PedalSim::testImage(model, "0107", messages, 256);
    const auto bytes = PedalSim::fileBytes(image);
    const auto folder = std::filesystem::temp_directory_path() / ("orvel-fw-jack-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto path = (folder / "Tivik_0107_fwu.syx").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    std::vector<std::string> args{PEDAL_SIM_PATH, "Tivik:00:0105:" + serialText};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t sim = -1;
    if (posix_spawn(&sim, PEDAL_SIM_PATH, nullptr, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError("pedal-sim did not start");
        return;
    }

    std::atomic<long long> fixedMs{0};
    auto timing = Updater::Timing::current();
    timing.waitObserver = [&](std::chrono::milliseconds w) { fixedMs += w.count(); };
    const Updater::ScopedTiming waits(timing);
    const Platform::ScopedServices services(
        [](PlatformServices& s) { s.midi = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack); });
    Updater::DeviceScanner scanner;
    scanner.startDemon();
    const std::vector<std::uint8_t> esn(serialText.begin(), serialText.end());
    double seconds = 0;
    MessageLoop loop;
    for (auto _ : state) {
        state.PauseTiming();
        fixedMs = 0;
        // It restarted after the last run: its old record is gone.
        scanner.reset();
        const auto device = scanner.findDeviceByESN(esn);
        scanner.pause();
        scanner.waitUntilHeld(std::chrono::seconds(60));
        state.ResumeTiming();
        const auto start = BenchClock::now();
        loop.begin();
        Updater::Programmer programmer;
        programmer._statusCallback = [&](const std::string& text, float) {
            if (text.rfind("Programming", 0) == 0)
                loop.written();
        };
        std::vector<std::string> files{path};
        if (!device || !programmer.programDevice(device, files)) {
            state.SkipWithError("programming failed");
            break;
        }
        loop.end();
        seconds = std::chrono::duration<double>(BenchClock::now() - start).count();
    }
    const double wireMs = static_cast<double>(bytes.size()) / 912.0;
    state.counters["wire_ms"] = wireMs;
    state.counters["fixed_waits_ms"] = static_cast<double>(fixedMs.load());
    state.counters["jack_period_ms"] = period;
    state.counters["messages"] = messages + 1;
    state.counters["periods_per_message"] =
        periodsPerMessage(seconds, static_cast<double>(fixedMs.load()), messages + 1, period);
    loop.count(state, period);
    scanner.killDemon();
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OneMebibyteToATivikOnJack)
    ->ArgName("period_frames")
    ->Arg(kOneMsPeriod)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The pedal-sim program with one pedal; stopped when it goes.
struct SimChild {
    explicit SimChild(const std::string& pedal)
    {
        std::vector<std::string> args{PEDAL_SIM_PATH, pedal};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, PEDAL_SIM_PATH, nullptr, nullptr, argv.data(), environ) != 0)
            pid = -1;
    }
    ~SimChild()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
};

std::string hexOf(const PedalSim::Message& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::string writeFile(const std::filesystem::path& folder, const std::string& name,
                      const std::vector<PedalSim::Message>& messages)
{
    std::filesystem::create_directories(folder);
    const auto bytes = PedalSim::fileBytes(messages);
    const auto path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A 1 MiB image through the Kavrinth bootloader of a Parrow (enable polling,
// one acknowledgement per message), and a 1 MiB user-code part to a Cendral
// JQ (500 ms after the file, the phase wait, 5000 ms after the reset, the
// look-up once it is back). The fixed waits run as the flows ask for them.
// Both flows look the pedal up afresh, and the scanner's round then waits
// the whole 1000 ms for the serial number of a pedal whose firmware answers
// late (these pedals run 1.05): fixed waits as well, counted with the rest.
void BM_OneMebibyteThroughTheBootloaderControlOnJack(benchmark::State& state)
{
    const bool jq = state.range(0) == 1;
    const e2e::PrivateJackServer jack("-bench", 20000, static_cast<int>(state.range(1)));
    const double period = jack.started() ? jackPeriodMs() : 0;
    if (period <= 0) {
        state.SkipWithError("no JACK server could be started");
        return;
    }
    const auto model = PedalSim::findModel(jq ? "Cendral JQ" : "Parrow").value();
    const auto serial = PedalSim::defaultSerial(model, 11);
    const std::string serialText = hexOf(serial);
    // 4096 messages of 256 bytes of data.
    constexpr int messages = 4096;
    const auto image = jq ? PedalSim::jqTestPart(model, '"', "0170", messages, 256)
                          : PedalSim::kavrinthTestImage(model, "0213", messages, 256);
    const auto folder = std::filesystem::temp_directory_path() / ("orvel-boot-jack-" + std::to_string(getpid()));
    const auto path = writeFile(folder, jq ? "jq_user.syx" : "Parrow_0213_fwu.syx", image);
    SimChild sim(std::string(jq ? "Cendral JQ" : "Parrow") + ":00:0105:" + serialText);
    if (sim.pid <= 0) {
        state.SkipWithError("pedal-sim did not start");
        return;
    }
    std::atomic<long long> fixedMs{0};
    auto timing = Updater::Timing::current();
    timing.waitObserver = [&](std::chrono::milliseconds w) { fixedMs += w.count(); };
    const Updater::ScopedTiming waits(timing);
    const Platform::ScopedServices services(
        [](PlatformServices& s) { s.midi = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack); });
    Updater::DeviceScanner scanner;
    std::atomic<bool> timed{false};
    scanner.setWaitObserver([&](Updater::ResponseType kind, bool) {
        if (timed && kind == Updater::ResponseType::OldESN)
            fixedMs += Updater::Timing::current().replyWait.count();
    });
    scanner.startDemon();
    const std::vector<std::uint8_t> esn(serialText.begin(), serialText.end());
    double seconds = 0;
    MessageLoop loop;
    const Updater::FwUpdateViewController::FlowProgress progress = [&](float fraction, const std::string&, bool) {
        if (fraction > 0)
            loop.written();
    };
    for (auto _ : state) {
        state.PauseTiming();
        fixedMs = 0;
        scanner.reset();
        const bool found = scanner.findDeviceByESN(esn) != nullptr;
        state.ResumeTiming();
        timed = true;
        const auto start = BenchClock::now();
        loop.begin();
        Updater::FwUpdateViewController machine(&scanner);
        std::function<void()> canceller;
        const bool done = found && (jq ? machine.doJQUpdate({path}, esn, progress, canceller)
                                       : machine.doKavrinthUpdate(path, esn, progress));
        timed = false;
        loop.end();
        if (!done) {
            state.SkipWithError("the update failed");
            break;
        }
        seconds = std::chrono::duration<double>(BenchClock::now() - start).count();
    }
    state.counters["wire_ms"] = static_cast<double>(PedalSim::fileBytes(image).size()) / 912.0;
    state.counters["fixed_waits_ms"] = static_cast<double>(fixedMs.load());
    state.counters["jack_period_ms"] = period;
    state.counters["messages"] = messages;
    state.counters["periods_per_message"] =
        periodsPerMessage(seconds, static_cast<double>(fixedMs.load()), messages, period);
    loop.count(state, period);
    scanner.killDemon();
    scanner.setWaitObserver({});
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OneMebibyteThroughTheBootloaderControlOnJack)
    ->ArgNames({"jq", "period_frames"})
    ->Args({0, kOneMsPeriod})
    ->Args({1, kOneMsPeriod})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
