#pragma once

// The updater's view model over RtMidi on JACK against the pedal-sim program,
// as the window's openers make it: the engine finds the pedals, each pedal
// object gives its updater setup and the engine's discovery is paused. The
// firmware test server serves the releases, and a USB DFU device of the
// test's own takes a Ruvenna's boot code once the simulated pedal has left
// its ports for DFU mode.

#include "Core/TestSupport/UpdaterFixtures.h"
#include "Controllers/Updater/ViewModelSupport.h"
#include "JackTestSupport.h"
#include "Support/DfuFiles.h"
#include "Support/FakeDfuBus.h"
#include "Support/FirmwareServer.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Logger.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "SystemLayer/dfu/DfuService.h"
#include "SystemLayer/dfu/libusb/usb_seam.h"
#include "Controllers/Updater/CoreViewModel.h"
#include "Updater/DeviceScanner.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Network.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace UpdaterJack {

using namespace std::chrono_literals;
using ViewModelTest::Recorder;

// A serial number of this process's own: the prefix, two bytes of the
// process id, the suffix.
inline std::string serialOf(const char* prefix, const char* suffix)
{
    char text[40];
    std::snprintf(text, sizeof text, "%s%02X%02X%s", prefix, (getpid() >> 7) & 0x7F, getpid() & 0x7F, suffix);
    return text;
}

inline std::string textOf(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// The update flows' messages among those a tracing simulator printed after `from`.
inline std::size_t updateTrafficSince(const std::string& output, std::size_t from)
{
    std::size_t n = 0;
    for (auto at = output.find("in:", from); at != std::string::npos; at = output.find("in:", at + 3)) {
        const auto end = output.find('\n', at);
        if (end == std::string::npos)
            break;
        PedalSim::Message message;
        for (auto i = at + 4; i + 1 < end; i += 3)
            message.push_back(static_cast<unsigned char>(std::stoi(output.substr(i, 2), nullptr, 16)));
        n += UpdateFlow::isUpdateTraffic(message) ? 1 : 0;
    }
    return n;
}

// One view model and the record of its callbacks; closed as it goes. Each
// wait ends well within the test's own time limit, so that a flow that stalls
// fails with what it had shown instead of being killed without a word.
struct Session {
    static constexpr std::chrono::minutes kLimit{2};
    Recorder record;
    std::unique_ptr<Updater::CoreViewModel> vm;

    ~Session()
    {
        if (vm)
            vm->close();
        vm.reset();
    }
    // Looked at after each callback, and again every 200 ms: what the
    // condition reads may change without a callback of its own. The record
    // is locked meanwhile: the condition reads the view model, not the record.
    bool waitFor(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + kLimit;
        while (std::chrono::steady_clock::now() < end)
            if (record.waitFor([&](const Recorder&) { return condition(); }, 200ms))
                return true;
        return condition();
    }
    // True once the states from `from` on begin with `wanted`; false as soon
    // as they cannot.
    bool waitStates(std::size_t from, const std::vector<int>& wanted)
    {
        bool diverged = false;
        record.waitFor(
            [&](const Recorder& r) {
                const std::size_t have = r.states.size() > from ? r.states.size() - from : 0;
                const std::size_t n = std::min(have, wanted.size());
                diverged = !std::equal(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(n),
                                       r.states.begin() + static_cast<std::ptrdiff_t>(from));
                return diverged || n == wanted.size();
            },
            kLimit);
        return !diverged && record.statesAfter(from).size() >= wanted.size();
    }
    // Waits until the pedal is selected (state 2 told twice, the model told)
    // and the look-up of its newest version answered; with `from`, a
    // selection told after the first `from` states.
    bool waitSelected(std::size_t from = 0)
    {
        const auto end = std::chrono::steady_clock::now() + kLimit;
        while (std::chrono::steady_clock::now() < end)
            if (record.waitFor(
                    [&](const Recorder& r) {
                        const auto first =
                            r.states.begin() + static_cast<std::ptrdiff_t>(std::min(from, r.states.size()));
                        return std::count(first, r.states.end(), 2) >= 2 && vm->getLatestVersion() != "..." &&
                               vm->getState() == Updater::ViewState::DeviceInfo;
                    },
                    200ms))
                return true;
        return false;
    }
    // Runs everything queued on the update queue so far (a job's end with it).
    [[nodiscard]] bool drain()
    {
        auto done = std::make_shared<std::promise<void>>();
        auto ran = done->get_future();
        vm->afterQueued([done] { done->set_value(); });
        return ran.wait_for(kLimit) == std::future_status::ready;
    }
    bool hasText(const std::string& prefix) const
    {
        const auto texts = record.textList();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }
};

class Rig {
public:
    // The simulator is started with `simArgs` (and --record into the rig's folder).
    explicit Rig(std::shared_ptr<MidiIO::Backend> backend, std::vector<std::string> simArgs)
        : sim(withRecord(std::move(simArgs))), backend_(std::move(backend))
    {
    }
    ~Rig()
    {
        Updater::FirmwareRepository::terminate();
        Updater::Network::Infrastructure::resumeNetworking();
    }

    // Starts everything and has the engine find the pedals with the serial
    // numbers of `engineSerials`; empty when it did, else what went wrong.
    // The engine makes no pedal object of some models (the Tivik, the
    // Kelvane): those of `others` get a setup holding their serial number.
    std::string start(const std::vector<std::string>& engineSerials, const std::vector<std::string>& others = {})
    {
        for (const auto& serial : others) {
            auto setup = std::make_shared<Updater::UpdaterSetup>();
            setup->serialNumber.assign(serial.begin(), serial.end());
            setups_[serial] = std::move(setup);
        }
        if (!server.listening())
            return "the firmware test server did not start";
        if (!sim.waitReady(15s))
            return "pedal-sim did not get ready: " + sim.output();
        settings->setText(Updater::UpdaterSettings::serverKey, server.url());
        UpdaterFixtures::forgetStoppedEngineNetwork();
        Updater::Network::startNetwork();
        Updater::Network::Infrastructure::resumeNetworking();
        Updater::FirmwareRepository::setInstance(nullptr);
        return engineSerials.empty() ? std::string() : findThroughTheEngine(engineSerials);
    }

    // The server the next look-ups ask, with a cache of their own.
    void useServer(const std::string& url)
    {
        settings->setText(Updater::UpdaterSettings::serverKey, url);
        Updater::FirmwareRepository::setInstance(nullptr);
    }

    // Puts a release of the model on the server: its index and its files.
    void publish(const std::string& name, std::uint32_t keyValue, unsigned fidpid, const std::string& version,
                 const std::map<std::string, std::vector<unsigned char>>& files)
    {
        const std::string key = FirmwareTest::derivedKeys({{name, keyValue}}).at(0);
        std::vector<std::string> names;
        for (const auto& [file, bytes] : files) {
            names.push_back(file);
            server.put("files/" + file, std::string(bytes.begin(), bytes.end()));
        }
        server.put(name + "." + key + "/idx2.2.ini",
                   UpdaterFixtures::indexSection(fidpid, version, server.url() + "/files", names));
    }

    // A view model for the pedal, from its engine object's setup.
    std::unique_ptr<Session> open(const std::string& serial)
    {
        auto session = std::make_unique<Session>();
        const auto found = setups_.find(serial);
        if (found == setups_.end())
            return session;
        session->vm = std::make_unique<Updater::CoreViewModel>(found->second.get(), &scanner);
        session->record.attach(*session->vm);
        return session;
    }

    // The boot code the USB DFU device of the test holds.
    std::vector<std::uint8_t> dfuFlash(std::size_t length)
    {
        std::lock_guard lock(dfuMutex_);
        return dfuDevice_ ? dfuDevice_->flash(0x08000000, length) : std::vector<std::uint8_t>{};
    }
    int dfuDownloads() const
    {
        std::lock_guard lock(dfuMutex_);
        return dfuDownloads_;
    }
    // Where the simulator's output stands now; the DFU device looks after it.
    std::size_t mark()
    {
        const auto at = sim.output().size();
        std::lock_guard lock(dfuMutex_);
        mark_ = at;
        return at;
    }
    // Calls `observer` with each wait an updater flow asks for.
    void observeWaits(std::function<void(std::chrono::milliseconds)> observer)
    {
        std::lock_guard lock(observerMutex_);
        observer_ = std::move(observer);
    }

    // What a stalled flow prints: where the updater's scanner stands with the
    // pedal, and the end of the debug log.
    std::string scannerReport(const std::string& serial)
    {
        const auto device = scanner.deviceCopy(serial);
        std::string text = "scanner rounds " + std::to_string(scanner.rounds()) + ", bus resets " +
                           std::to_string(scanner.busResets()) + ", pedal " + serial + ": " +
                           (!device          ? "not listed"
                            : device->online ? "online"
                                             : "offline") +
                           "\n";
        const std::string debug = Util::Logger::getInstance().getAll();
        return text + "debug log:\n" + debug.substr(debug.size() > 3000 ? debug.size() - 3000 : 0) + "\n";
    }

    FirmwareTest::FirmwareServer server;
    UpdateFlow::TempDir dir;
    e2e::SimProcess sim;

private:
    std::vector<std::string> withRecord(std::vector<std::string> args) const
    {
        args.insert(args.begin(), "--record=" + dir.path.string());
        return args;
    }

    std::string findThroughTheEngine(const std::vector<std::string>& serials)
    {
        std::mutex mutex;
        std::condition_variable listed;
        int updates = 0;
        auto settingsOfEngine = DeviceManagerSettingsDefault();
        settingsOfEngine.scanPeriod = 500ms;
        settingsOfEngine.scannerStartDelay = 200ms;
        settingsOfEngine.detectorStartDelay = 0ms;
        engine_ = DeviceManager::create(settingsOfEngine);
        using DC::Events::EventName;
        auto subscription = DC::Events::subscribe<EventName::DeviceListUpdate>(
            engine_->eventBus,
            [&](const DTO::DeviceListUpdatedDTO&) {
                std::lock_guard lock(mutex);
                ++updates;
                listed.notify_all();
            },
            DC::Events::Delivery::BusQueue);
        const auto allFound = [&] {
            return std::all_of(serials.begin(), serials.end(),
                               [&](const std::string& s) { return engine_->getDevice(s) != nullptr; });
        };
        {
            std::unique_lock lock(mutex);
            listed.wait_for(lock, 2min, [&] { return allFound(); });
        }
        subscription.reset();
        for (const auto& serial : serials) {
            const auto device = engine_->getDevice(serial);
            if (!device)
                return "the engine did not find the pedal " + serial + "\n" + sim.output();
            std::shared_ptr<Updater::UpdaterSetup> setup(device->getUpdaterSetup().release());
            if (!setup || textOf(setup->serialNumber) != serial)
                return "the pedal object " + serial + " gave no setup of its own";
            setups_[serial] = std::move(setup);
        }
        // As the openers do while the updater is open.
        engine_->pauseScaner();
        return {};
    }

    // The USB DFU download, once the Ruvenna left its ports: the device of the
    // test's own (a DfuSe device) is plugged in DFU mode, and once the
    // download is done the simulated pedal comes back with boot code 1.20.
    int downloadToTheDevice(const std::string& path)
    {
        std::size_t from = 0;
        {
            std::lock_guard lock(dfuMutex_);
            from = mark_;
            ++dfuDownloads_;
        }
        if (!sim.waitForOutput(
                [from](const std::string& text) { return text.find("unplugged Ruvenna", from) != std::string::npos; },
                2min))
            return 74;
        {
            std::lock_guard lock(dfuMutex_);
            if (!dfuDevice_) {
                FakeDfu::DeviceSpec spec;
                spec.startInDfuMode = true;
                spec.dfuVersion = 0x011A;
                spec.transferSize = 2048;
                spec.regions = {{0x08000000, 8, 1024, 'g'}, {0x08002000, 2, 4096, 'g'}};
                dfuDevice_ = &bus_->attach(spec);
            }
        }
        const int result = dfu::downloadService(path);
        if (result == 0)
            sim.writeLine("dfu-done 0120");
        return result;
    }

    std::shared_ptr<MidiIO::Backend> backend_;
    Updater::ScopedTiming timing_{[this] {
        auto timing = Updater::Timing::current();
        timing.waitScale = 0.25;
        // A flow lists the ports afresh and looks its pedal up: a loaded
        // machine can take longer than the usual look-ups to list it again.
        timing.findAttempts = 1000;
        timing.waitObserver = [this](std::chrono::milliseconds asked) {
            std::function<void(std::chrono::milliseconds)> observer;
            {
                std::lock_guard lock(observerMutex_);
                observer = observer_;
            }
            if (observer)
                observer(asked);
        };
        return timing;
    }()};
    std::shared_ptr<UpdaterFixtures::Folders> folders = std::make_shared<UpdaterFixtures::Folders>();
    std::shared_ptr<UpdaterFixtures::MemorySettings> settings = std::make_shared<UpdaterFixtures::MemorySettings>();
    std::shared_ptr<FakeDfu::Bus> bus_ = std::make_shared<FakeDfu::Bus>();
    dfu::ScopedUsbSeam seam_{bus_};
    Platform::ScopedServices platform_{[this](PlatformServices& services) {
        services.midi = backend_;
        services.folders = folders;
        services.settings = settings;
        services.http = std::make_shared<GoogleHTTPClient>();
        services.dfu = [this](const std::string& path) { return downloadToTheDevice(path); };
    }};
    std::shared_ptr<DeviceManager> engine_;
    std::map<std::string, std::shared_ptr<Updater::UpdaterSetup>> setups_;
    mutable std::mutex dfuMutex_;
    FakeDfu::Device* dfuDevice_ = nullptr;
    int dfuDownloads_ = 0;
    std::size_t mark_ = 0;
    std::mutex observerMutex_;
    std::function<void(std::chrono::milliseconds)> observer_;

public:
    Updater::DeviceScanner scanner;
};

} // namespace UpdaterJack
