/*
 * Lets a test play the pedal, the firmware source and the screen around the panel's presenter and
 * interactor. PanelRig installs the repository, joins presenter, interactor and output and then
 * starts the interactor. A test makes a PanelPedal current, and the pumping helpers run the main
 * queue until RecordingOutput holds the expected lines. The repository is installed process-wide
 * and removed by the rig's destructor, so one rig should live at a time.
 */
#pragma once

// The right panel's core on the engine's device manager (the test's own),
// with the main-thread hop pumped by the test, the presenter's reports
// recorded, and a pedal kind whose connection the test sets.

#include "Controllers/RightPedalPanel/RightPedalPanelInterractor.h"
#include "Controllers/RightPedalPanel/RightPedalPanelPresenter.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Version.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"
#include "Core/TestSupport/MainQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace RightPanelTest {

using namespace std::chrono_literals;
// An upper limit and not a delay: a wait ends as soon as its condition holds, so the full 20
// seconds pass only when a test fails.
inline constexpr std::chrono::milliseconds generous{20000};

// What the presenter reported, as "name:value" lines, from any thread.
class RecordingOutput : public RightPedalPanelPresenterOutput {
public:
    void deviceUpdated(std::shared_ptr<const RightPedalPanelModel> model) override
    {
        {
            // The lock ends with this inner block because add takes the same mutex, which is not
            // recursive. The model is stored before its line, so whoever sees the line also finds
            // the model.
            std::lock_guard lock(mutex);
            models.push_back(model);
        }
        add("device:" + model->deviceName);
    }
    void awailableVersionUpdated(const std::string& version, bool isNewer) override
    {
        add("firmware:" + version + (isNewer ? ":newer" : ":same"));
    }
    void presentUpdater() override { add("showUpdater"); }
    void displayModeUpdatedFromDevice(int index) override { add("mode:" + std::to_string(index)); }
    void writeButtonUpdated(bool enabled) override { add(std::string("write:") + (enabled ? "on" : "off")); }

    void add(const std::string& line)
    {
        std::lock_guard lock(mutex);
        lines.push_back(line);
        changed.notify_all();
    }
    // Returns a copy, so callers can walk through the lines while further reports come in.
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
    // Locks through taken, so it must not be called while the mutex is held.
    std::size_t count(const std::string& line)
    {
        std::size_t n = 0;
        for (const auto& l : taken())
            n += l == line ? 1 : 0;
        return n;
    }
    // Blocks the calling thread without running the main queue; a report that needs the main
    // thread has to be awaited with PanelRig::pump. The predicate counts for itself because count
    // would lock the mutex again.
    bool waitFor(const std::string& line, std::size_t times = 1)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, generous, [&] {
            std::size_t n = 0;
            for (const auto& l : lines)
                n += l == line ? 1 : 0;
            return n >= times;
        });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    std::vector<std::shared_ptr<const RightPedalPanelModel>> models;
};

// A pedal whose connection, connection info, WRITE state and updater setup
// the test chooses. Not virtual unless made so.
class PanelPedal : public DeviceTest::TestKind {
public:
    explicit PanelPedal(DC::DeviceType type) : TestKind(type) {}

    bool isHardwareConnected() const override { return connected; }
    DeviceConnectionState getState() override
    {
        return connected ? DeviceConnectionState::Connected : DeviceConnectionState::Disconnected;
    }
    std::shared_ptr<DC::MidiDeviceInfo> getConnectionInfo() override { return info; }
    bool isWriteButtonEnabled() override { return writeEnabled; }
    std::unique_ptr<Updater::UpdaterSetup> getUpdaterSetup() override
    {
        ++setupsMade;
        auto setup = std::make_unique<Updater::UpdaterSetup>();
        setup->deviceName = getName();
        setup->fidpid = static_cast<std::uint16_t>(fidpid());
        return setup;
    }

    // connected and info are separate on purpose of the model tests: clearing connected leaves the
    // info readable, and resetting info is a step of its own.
    bool connected = false;
    bool writeEnabled = true;
    std::shared_ptr<DC::MidiDeviceInfo> info;
    // Atomic, because the setup may be requested on another thread than the one that reads the
    // count.
    std::atomic<int> setupsMade{0};
};

// A connected pedal gets info derived from its name, such as "Osmuth port-1" and "Osmuth-esn", and
// version 1.5 both in the info and on the device. An unconnected one has null info and keeps its
// default version.
inline std::shared_ptr<PanelPedal> makePedal(DC::DeviceType type, const std::string& name, bool connected = false)
{
    auto device = std::make_shared<PanelPedal>(type);
    device->setSharedPtr(device);
    device->setName(name);
    device->setSerialNumber(name + "-esn");
    device->connected = connected;
    if (connected) {
        auto info = std::make_shared<DC::MidiDeviceInfo>();
        info->channel = "1";
        info->inputPort = name + " port-1";
        info->outputPort = name + " port-2";
        info->serialNumber = name + "-esn";
        info->version = DC::Version(1, 5);
        device->info = info;
        device->mVersion = DC::Version(1, 5);
    }
    return device;
}

// Answers every lookup at once on the asking thread with the version set
// (none when empty), and counts the lookups.
class AnsweringRepository : public Updater::FirmwareRepository {
public:
    AnsweringRepository() : FirmwareRepository(Options{{}, {}, false, false}) {}

    void getVersion(int fidpid, Callback callback) override
    {
        {
            std::lock_guard lock(mutex);
            asked.push_back(fidpid);
        }
        // The callback runs after the mutex is released, so it may call lookups or start another
        // lookup without a deadlock. A null answer is passed on as it is.
        if (callback)
            callback(answer);
    }
    std::vector<int> lookups()
    {
        std::lock_guard lock(mutex);
        return asked;
    }

    // Read without the mutex, so a test sets it while no lookup is running.
    std::shared_ptr<Updater::Version> answer;
    std::mutex mutex;
    std::vector<int> asked;
};

inline std::shared_ptr<Updater::Version> version(int major, int minor, bool beta = false)
{
    auto v = std::make_shared<Updater::Version>();
    v->appRevision.major = major;
    v->appRevision.minor = minor;
    v->appRevision.beta = beta;
    return v;
}

// The screen's core halves as the router makes them.
struct PanelRig {
    PanelRig()
    {
        // The repository, the output and both callbacks are in place before start, so the first
        // reports already find their receivers.
        Updater::FirmwareRepository::setInstance(repository);
        presenter = std::make_shared<RightPedalPanelPresenter>(&interactor);
        presenter->setOutput(output);
        presenter->registerDeviceChannelCallback(
            [this](int channel) { output->add("channel:" + std::to_string(channel)); });
        presenter->registerAutocompleteCallback(
            [this](std::shared_ptr<RightPedalPanelPresenter::Engines> engines, bool) {
                // The suggestions have no mutex of their own; they are written under the output's.
                std::lock_guard lock(output->mutex);
                suggestions = *engines;
            });
        interactor.setPresenter(presenter);
        interactor.start();
        clearCache = DC::Events::subscribe<DC::Events::EventName::EditorPanelClearCache>(
            bus(), [this] { ++clearCacheSeen; }, DC::Events::Delivery::BusQueue);
    }
    ~PanelRig()
    {
        // Closing comes first, while presenter, output and devices still exist. The kept devices
        // are stopped next, and the shared repository is cleared last.
        interactor.close();
        clearCache.reset();
        for (const auto& device : devices)
            device->stopInteractions();
        Updater::FirmwareRepository::setInstance(nullptr);
    }

    DC::Events::EventBus& bus() { return recorder.manager->eventBus; }
    DeviceManager& manager() { return *recorder.manager; }

    template <class Device>
    std::shared_ptr<Device> keep(std::shared_ptr<Device> device)
    {
        devices.push_back(device);
        return device;
    }

    // Makes the device current and waits until the panel has shown it.
    bool makeCurrent(const std::shared_ptr<DC::BaseDevice>& device)
    {
        // Making the same pedal current twice is allowed. It is then listed twice and stopped
        // twice, and the wait still works because it looks for one more line than before and not
        // for the first one.
        keep(device);
        const auto line = "device:" + device->getName();
        const auto before = output->count(line);
        manager().setCurrentDevice(device);
        return pump([&] { return output->count(line) > before; });
    }

    bool pump(const std::function<bool()>& done) { return main.pumpUntil(done, generous); }
    // Pumps the main thread until the report was recorded that many times.
    bool waitLine(const std::string& line, std::size_t times = 1)
    {
        return pump([&] { return output->count(line) >= times; });
    }
    // Waits until what was pushed before has been handled: a channel report
    // of the current pedal pushed after it comes back last.
    bool flush()
    {
        // Markers start at 1001, away from the channels the tests use, so each line is unique and
        // a count of 1 is enough. A current pedal is required, because the panel passes on channel
        // reports for that pedal alone.
        const auto line = "channel:" + std::to_string(++marker);
        DC::Events::publish<DC::Events::EventName::DeviceChannelChanged>(
            bus(), DTO::DeviceChannelChangedDTO{manager().getCurrentDevice(), marker});
        return pump([&] { return output->count(line) == 1; });
    }

    // Members go in reverse order: the subscription and the rig's hold on the presenter end before
    // the interactor, whose address the presenter was given, and the recorder with the bus goes
    // last.
    DeviceTest::EventRecorder recorder;
    TestMainQueue main;
    std::shared_ptr<AnsweringRepository> repository = std::make_shared<AnsweringRepository>();
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    RightPedalPanelInterractor interactor;
    std::shared_ptr<RightPedalPanelPresenter> presenter;
    std::vector<PresetEngine> suggestions;
    std::atomic<int> clearCacheSeen{0};
    int marker = 1000;
    DC::Events::Subscription clearCache;
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;
};

} // namespace RightPanelTest
