// A whole server update of a Tivik that the pedal-sim program plays on JACK,
// through the updater's view model: the look-up fetches the index and a 1 MiB
// release from the local test server into a cold cache, the job programs it
// and the result phase waits its fixed 200 ms and 3000 ms before the pedal is
// listed with its new version. The counters split the time into the look-up
// with its download, the programming (to be set against the programming
// benchmark of the same image, BM_OneMebibyteToATivikOnJack) and the result
// phase. The benchmark starts a JACK server of its own (jackd -d dummy at
// 48 kHz, synchronous, as every JACK test's) with the period its argument
// gives in frames: 48 frames is 1 ms, the frame of USB-MIDI. An asynchronous
// server (jackd's default) drops the MIDI events of a client that the loaded
// machine runs late for its cycle, at a 1 ms period many times a second, which
// a USB link never does: each lost acknowledgement cost the programming a full
// reply wait, and the update ran past the limits below.

#include "DeviceManager/MidiDevice/MidiIO.h"
#include "FirmwareMode.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "Controllers/Updater/CoreViewModel.h"
#include "Updater/DeviceScanner.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Network.h"
#include "Updater/Timing.h"
#include "tests/Core/TestSupport/UpdaterFixtures.h"
#include "tests/Support/FirmwareServer.h"
#include "tests/e2e/JackTestSupport.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The view model's states and the moments they came.
struct States {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, Clock::time_point>> seen;
    int availability = 0;

    void add(int state)
    {
        std::lock_guard lock(mutex);
        seen.emplace_back(state, Clock::now());
        changed.notify_all();
    }
    // The moment of the state that ends `wanted` once the states from `from`
    // on begin with it; empty after the limit.
    std::optional<Clock::time_point> waitFor(std::size_t from, const std::vector<int>& wanted)
    {
        std::unique_lock lock(mutex);
        const bool met = changed.wait_for(lock, std::chrono::minutes(5), [&] {
            if (seen.size() < from + wanted.size())
                return false;
            for (std::size_t i = 0; i < wanted.size(); ++i)
                if (seen[from + i].first != wanted[i])
                    return false;
            return true;
        });
        if (!met)
            return std::nullopt;
        return seen[from + wanted.size() - 1].second;
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return seen.size();
    }
};

void BM_ServerUpdateOfAOneMebibyteTivikReleaseOnJack(benchmark::State& state)
{
    using namespace UpdaterFixtures;
    FirmwareTest::FirmwareServer server;
    if (!server.listening()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    const e2e::PrivateJackServer jack("-bench", 20000, static_cast<int>(state.range(0)));
    if (!jack.started() || !MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack)->createInput("Orvel bench probe", 100)) {
        state.SkipWithError("no JACK server could be started");
        return;
    }
    const auto model = PedalSim::findModel("Tivik").value();
    const auto serial = PedalSim::defaultSerial(model, 13);
    std::string serialText;
    for (unsigned char b : serial) {
        static const char* digits = "0123456789ABCDEF";
        serialText += digits[b >> 4];
        serialText += digits[b & 0x0F];
    }
    // 4096 data messages of 256 bytes.
    const auto image = PedalSim::testImage(model, "0113", 4096, 256);
    const auto bytes = PedalSim::fileBytes(image);
    const std::string key = FirmwareTest::derivedKeys({{"Tivik", 0x190004}}).at(0);
    server.put("Tivik." + key + "/idx2.2.ini",
               indexSection(0x1904, "1.13", server.url() + "/files", {"Tivik_0113_fwu.syx"}));
    server.put("files/Tivik_0113_fwu.syx", std::string(bytes.begin(), bytes.end()));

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

    auto folders = std::make_shared<Folders>();
    auto settings = std::make_shared<MemorySettings>();
    settings->setText(Updater::UpdaterSettings::serverKey, server.url());
    forgetStoppedEngineNetwork();
    {
        const Platform::ScopedServices services([&](PlatformServices& s) {
            s.midi = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack);
            s.folders = folders;
            s.settings = settings;
            s.http = std::make_shared<GoogleHTTPClient>();
        });
        Updater::Network::startNetwork();
        Updater::Network::Infrastructure::resumeNetworking();
        Updater::DeviceScanner scanner;
        Updater::UpdaterSetup setup;
        setup.serialNumber.assign(serialText.begin(), serialText.end());
        double lookup = 0, programming = 0, result = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // A cold cache, and the pedal listed before the clock starts.
            Updater::FirmwareRepository::setInstance(nullptr);
            std::filesystem::remove_all(folders->root() + "/cache");
            scanner.startDemon();
            scanner.reset();
            if (!scanner.findDeviceByESN(setup.serialNumber)) {
                state.SkipWithError("the pedal was not found");
                break;
            }
            States states;
            state.ResumeTiming();
            const auto opened = Clock::now();
            Updater::CoreViewModel vm(&setup, &scanner);
            vm.registerStateCallback([&](Updater::ViewState s) { states.add(static_cast<int>(s)); });
            vm.registerUpdateAwailabilityCallback([&] { states.add(-1); });
            vm.registerModelCallback([&](std::shared_ptr<Updater::DeviceInfo>) { states.add(-2); });
            {
                std::unique_lock lock(states.mutex);
                states.changed.wait_for(lock, std::chrono::minutes(5),
                                        [&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; });
            }
            if (vm.isUpdateAvailable() != Updater::AvailabilityNewer) {
                state.SkipWithError("the release was not found");
                break;
            }
            const auto found = Clock::now();
            const auto from = [&] {
                std::lock_guard lock(states.mutex);
                return states.seen.size();
            }();
            if (!vm.performUpdateToLatestVersion()) {
                state.SkipWithError("the update did not start");
                break;
            }
            const auto started = Clock::now();
            // Only the view states count from here; the other callbacks are
            // left out. The wait ends with the fourth of them, whichever they are.
            std::vector<std::pair<int, Clock::time_point>> views;
            {
                std::unique_lock lock(states.mutex);
                states.changed.wait_for(lock, std::chrono::minutes(5), [&] {
                    views.clear();
                    for (std::size_t i = from; i < states.seen.size(); ++i)
                        if (states.seen[i].first >= 0)
                            views.push_back(states.seen[i]);
                    return views.size() >= 4;
                });
            }
            std::string seen;
            for (const auto& view : views)
                seen += " " + std::to_string(view.first);
            const std::vector<int> wanted{3, 4, 4, 2};
            const bool ended = views.size() >= 4 && std::equal(wanted.begin(), wanted.end(), views.begin(),
                                                               [](int s, const auto& view) { return s == view.first; });
            const std::string version = vm.getDeviceVersion();
            if (!ended || version != "1.13") {
                const std::string why = views.size() < 4
                                            ? "the update did not end within 5 minutes (states" + seen + ")"
                                        : !ended ? "the update ended in the states" + seen + ", not 3 4 4 2"
                                                 : "the update ended with the pedal at " + version + ", not 1.13";
                state.SkipWithError(why.c_str());
                break;
            }
            const auto first = views[1].second;
            const auto last = views[3].second;
            lookup = secondsBetween(opened, found);
            programming = secondsBetween(started, first);
            result = secondsBetween(first, last);
            vm.close();
        }
        state.counters["lookup_and_download_s"] = lookup;
        state.counters["programming_s"] = programming;
        state.counters["result_phase_s"] = result;
        state.counters["result_fixed_waits_s"] = 3.2;
        state.counters["release_bytes"] = static_cast<double>(bytes.size());
        scanner.killDemon();
        Updater::FirmwareRepository::terminate();
    }
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
}
BENCHMARK(BM_ServerUpdateOfAOneMebibyteTivikReleaseOnJack)
    ->ArgName("period_frames")
    ->Arg(e2e::PrivateJackServer::kOneMsPeriodFrames)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
