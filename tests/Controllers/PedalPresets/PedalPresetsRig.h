/*
 * Lets a test drive the list through its interactor and then read back, as plain text, what the
 * presenter reported and what the pedal was asked. Rig installs its own data manager in the global
 * Core, hooks a recorder to the presenter's callbacks and starts the interactor; its destructor
 * undoes this. Reports can come from several threads, so they are stored under one mutex, and bus
 * events are kept apart from the text lines. Tests wait by pumping the main queue until a line,
 * event or model appears. Pedal keeps its own record under a second mutex, so clearing the rig
 * does not clear the pedal's calls.
 */
#pragma once

// The pedal preset list's core (interactor and presenter) on a device manager
// and data manager of its own, the main-thread hop pumped by the test, every
// presenter report recorded, and pedal objects that record what the list asks
// of them.

#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "Controllers/PedalPresets/PedalPresetsPresenter.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Models/PresetOperations.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PresetsTest {

using namespace std::chrono_literals;
using DC::Events::EventName;
// Only an upper limit: a wait ends as soon as its condition holds, so the full 20 seconds pass
// only when something expected never comes.
constexpr auto kWait = std::chrono::milliseconds(20000);

// A pedal that records the list's calls instead of talking to a pedal.
class Pedal : public DeviceTest::TestKind {
public:
    explicit Pedal(DC::DeviceType type) : TestKind(type) {}

    // Builds a pedal that already counts as loaded. The serial number comes from the type alone,
    // so two pedals of one type share it. The state is set to LOADED last, once the slots and
    // their identifiers are in place.
    static std::shared_ptr<Pedal> make(DC::DeviceType type, int slots)
    {
        auto device = std::make_shared<Pedal>(type);
        device->setSharedPtr(device);
        device->setSerialNumber("TEST" + std::to_string(static_cast<int>(type)));
        if (DC::DeviceTypes::isKavrinthDevice(type))
            device->addFootswitchLeds();
        DeviceTest::fillSlots(*device, slots);
        // Each slot an identifier of its own.
        for (const auto& [number, slot] : device->getPresetList())
            PresetOps::setUuid(*slot, CoreTypes::generateUUID());
        device->mStorageState = DC::DeviceStorageState::LOADED;
        return device;
    }

    // The three footswitch LEDs a connected Kavrinth-platform pedal has in its live state.
    void addFootswitchLeds()
    {
        // The LEDs are added to the type's mock parameters and the whole list is put back, because
        // parameterList replaces the list rather than adding to it.
        auto records = JSON_Parser::getMockParametersStructFor(deviceType());
        for (const char* led : {"A_LED", "B_LED", "C_LED"}) {
            auto record = std::make_shared<DCDeviceParameter>();
            record->identifier = led;
            record->name = led;
            record->target = DCParamTarget::USER;
            record->protocolId = -1;
            auto kind = std::make_shared<ChoiceDCParameter>();
            // The choice values are not consecutive: yellow is 8, not 1, so a choice must be found
            // by its value and not by its position.
            kind->choices = {{0, "off"}, {8, "yellow"}};
            record->type = kind;
            records.push_back(record);
        }
        getCurrentStatePtr()->parameterList(makeParameterList(records, deviceType()));
    }

    bool isHardwareConnected() const override { return connected.load(); }
    void selectPresetOnDevice(std::uint16_t slot, std::shared_ptr<Preset>) override
    {
        note("select:" + std::to_string(slot));
    }
    // Only notes the call and does not pass it to the base class, so the pedal's live state stays
    // as it was. A null preset is noted as "load:-".
    void setCurrentPreset(std::shared_ptr<Preset> preset, bool, Source, bool) override
    {
        note("load:" + (preset ? preset->getName() : std::string("-")));
    }
    void readAndUpdatePresetList() override { note("readAll"); }
    void readPreset(int slot) override { note("read:" + std::to_string(slot)); }
    void writeChangedPresets() override { note("write"); }
    void readPresetsToVector(const std::vector<int>& slots) override
    {
        // Each slot is followed by a comma, the last one too: {2, 0} gives "export:2,0,", and an
        // empty list gives just "export:".
        std::string text = "export:";
        for (int slot : slots)
            text += std::to_string(slot) + ",";
        note(text);
    }
    void currentPresetRename(std::shared_ptr<PedalPreset> slot) override { note("rename:" + slot->getName()); }
    std::shared_ptr<Backup> createBackup(std::function<void(const std::string&, float)> progress,
                                         std::shared_ptr<CancelHandle>& cancel) override
    {
        note("backup");
        // Without a script the result is null, which stands for a failed backup. The script runs
        // on the calling thread, so it must be set before the backup is requested.
        return backupScript ? backupScript(progress, cancel) : nullptr;
    }

    // Calls can come from the backup worker as well as from the test, so the list is touched only
    // under askedMutex.
    void note(const std::string& call)
    {
        std::lock_guard lock(askedMutex);
        asked.push_back(call);
    }
    bool called(const std::string& call)
    {
        std::lock_guard lock(askedMutex);
        return std::find(asked.begin(), asked.end(), call) != asked.end();
    }
    std::vector<std::string> takeAsked()
    {
        std::lock_guard lock(askedMutex);
        // Returns the calls and empties the list under one lock, so a call made meanwhile is
        // neither lost nor returned twice.
        return std::exchange(asked, {});
    }

    std::mutex askedMutex;
    std::vector<std::string> asked;
    // Atomic because a backup script may change it on the worker thread while another thread asks
    // for the connection.
    std::atomic<bool> connected{true};
    // The cancel handle is passed by reference, so a handle the script sets can be used by the
    // caller while the script is still running.
    std::function<std::shared_ptr<Backup>(std::function<void(const std::string&, float)>&,
                                          std::shared_ptr<CancelHandle>&)>
        backupScript;
};

// The core with every presenter callback recorded, in order, as text.
class Rig {
public:
    Rig()
    {
        // Done before the interactor starts, so that it works on this rig's data, and the old
        // manager is kept for the destructor. Rigs that overlap must end in reverse order, or the
        // wrong manager is put back.
        previousData = Core::Instance()->dataManager.exchange(data);
        interactor.setPresenter(presenter);
        // Takes the mutex itself, and the mutex is not recursive, so a callback must not hold it
        // when it calls log. The lambda is copied into the callbacks and captures this, so the rig
        // must not move.
        auto log = [this](std::string line) {
            std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
        };
        // The model is stored in an inner scope that frees the mutex before log takes it again. It
        // is also stored before its line is written, so a test that saw the line finds the model
        // in place.
        presenter->registerModelUpdatedCallback([this, log](PedalPresetsModel given, std::uint16_t count) {
            {
                std::lock_guard lock(mutex);
                model = given;
                ++models;
            }
            log("model:" + std::to_string(given.presets.size()) + ":" + std::to_string(count) +
                (given.isLoading ? ":loading" : ""));
        });
        presenter->registerFilterUpdatedCallback([log](std::shared_ptr<const IndexFilter::Indexes> rows, bool active) {
            // Null rows become "filter:none:false" when no filter is on, while a filter that
            // matches nothing reads "filter:0:true".
            log(std::string("filter:") + (rows ? std::to_string(rows->size()) : "none") +
                (active ? ":true" : ":false"));
        });
        presenter->registerSelectionCallback([log](int row) { log("row:" + std::to_string(row)); });
        presenter->registerSelectionUpdatedCallback(
            [log](bool selected) { log(std::string("selected:") + (selected ? "true" : "false")); });
        presenter->registerDragSessionUpdatedCallback(
            [log](bool allowed) { log(std::string("drop:") + (allowed ? "true" : "false")); });
        presenter->registerClearPresetsListCallback([log] { log("clear"); });
        presenter->registerPresetUpdatedCallback([log](std::shared_ptr<PedalPreset> slot) {
            log("preset:" + std::to_string(slot ? PresetOps::number(*slot) : -1));
        });
        presenter->registerCopyBufferNotEmptyUpdatedCallback(
            [log](bool notEmpty) { log(std::string("buffer:") + (notEmpty ? "true" : "false")); });
        presenter->registerPresetStateCallback([log](std::map<std::int32_t, std::int32_t> states) {
            // The map is ordered by slot, so the text does not depend on the order in which states
            // were set: slot 2 with state 1 and slot 0 with state 3 read "states:0=3,2=1,".
            std::string text = "states:";
            for (const auto& [slot, state] : states)
                text += std::to_string(slot) + "=" + std::to_string(state) + ",";
            log(text);
        });
        presenter->registerCurrentDeviceConnectionUpdatedCallback(
            [log](bool connected) { log(std::string("connected:") + (connected ? "true" : "false")); });
        presenter->registerBackupCreatedCallback([this, log](bool success) {
            // Written before the line is logged; a test may read it only after it has seen that
            // line, since the field is not locked by itself.
            backupThread = std::this_thread::get_id();
            log(std::string("backup:") + (success ? "true" : "false"));
        });
        presenter->registerBackupProgressUpdatedCallback([log](float fraction, std::string) {
            // The cast cuts the fraction off and does not round: 0.129 is logged as "progress:12".
            log("progress:" + std::to_string(static_cast<int>(fraction * 100)));
        });
        presenter->registerPresetLoadedToVectorCallback([log](std::string name) { log("exported:" + name); });
        interactor.start();
        // Subscribed after the start, so events published while the interactor starts are not
        // recorded.
        events = DC::Events::subscribeMessages(
            bus(),
            {EventName::LRPanelGotFocus, EventName::CopyBufferUpdated, EventName::DragSessionStarted,
             EventName::PresetChangedBadgeUpdated},
            [this](const DC::Events::Message& message) {
                std::lock_guard lock(mutex);
                published.push_back(message);
            },
            DC::Events::Delivery::BusQueue);
    }
    // The order matters: first the event subscription ends, then the interactor and the pedals
    // stop, and only then does the old data manager return, so none of them runs on it while
    // stopping.
    ~Rig()
    {
        events.reset();
        interactor.stop();
        for (const auto& device : devices)
            device->stopInteractions();
        Core::Instance()->dataManager.store(previousData);
    }

    DC::Events::EventBus& bus() { return recorder.manager->eventBus; }

    // A pedal made current, once the list showed its slots.
    std::shared_ptr<Pedal> current(DC::DeviceType type, int slots)
    {
        auto device = Pedal::make(type, slots);
        devices.push_back(device);
        makeCurrent(device);
        return device;
    }
    void makeCurrent(const std::shared_ptr<DC::BaseDevice>& device)
    {
        // The count is taken before the switch. A model must be both newer than it and for this
        // device, so neither an old model of the same pedal nor a late one of another ends the
        // wait.
        const int before = modelCount();
        recorder.manager->setCurrentDevice(device);
        EXPECT_TRUE(main.pumpUntil(
            [&] {
                std::lock_guard lock(mutex);
                return models > before && model.device == device;
            },
            kWait));
    }

    int modelCount()
    {
        std::lock_guard lock(mutex);
        return models;
    }
    std::vector<std::string> log()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
    // Empties the lines and events but leaves model and models alone, since makeCurrent relies on
    // a count that only grows. Reports still queued at this moment land after the clear.
    void clear()
    {
        std::lock_guard lock(mutex);
        lines.clear();
        published.clear();
    }
    bool logged(const std::string& line)
    {
        const auto all = log();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // A line logged earlier satisfies the wait at once, so call clear first when the same text is
    // expected again. Returns false when the time runs out.
    bool waitLogged(const std::string& line)
    {
        return main.pumpUntil([&] { return logged(line); }, kWait);
    }
    // The records of event E published since the last clear, once `count` came.
    template <EventName E>
    std::vector<DC::Events::RecordOf<E>> publishedOf(std::size_t count)
    {
        std::vector<DC::Events::RecordOf<E>> out;
        main.pumpUntil(
            [&] {
                // Each try rebuilds the list from the start, or events found before would be added
                // twice. The lock is held only during a try, so the subscriber can add events in
                // between.
                out.clear();
                std::lock_guard lock(mutex);
                for (const auto& message : published)
                    if (message.name() == E)
                        out.push_back(message.record<E>());
                return out.size() >= count;
            },
            kWait);
        // After a timeout this returns what did come, so callers check the size before they use an
        // element.
        return out;
    }
    std::shared_ptr<PedalPreset> slot(int row) { return interactor.getPreset(row); }
    DataManager::Presets& dragged() { return data->getDraggedPresets(); }

    // Declared first and so destroyed last: the device manager and its bus outlive the interactor,
    // the presenter and the subscription.
    DeviceTest::EventRecorder recorder;
    TestMainQueue main;
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>();
    std::shared_ptr<DataManager> previousData;
    PedalPresetsInterractor interactor;
    // Takes the address of interactor, which must therefore be declared above it.
    std::shared_ptr<PedalPresetsPresenter> presenter = std::make_shared<PedalPresetsPresenter>(&interactor);
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;
    std::thread::id backupThread;

    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<DC::Events::Message> published;
    PedalPresetsModel model;
    int models = 0;
    DC::Events::Subscription events;
};

// A preset of the model, named, with the given origin, as the library drags one.
inline std::shared_ptr<Preset> libraryPreset(const DC::BaseDevice& device, const std::string& name,
                                             PresetSource source = PresetSource::LIBRARY)
{
    // A copy of the pedal's current preset, so its parameters fit that device and changes here do
    // not touch the live state. The pedal must have a current preset.
    auto preset = device.getCurrentStatePtr()->currentPresetCopy();
    preset->setName(name, true);
    // The copy could carry a slot number and a blank mark; -1 and false make it a filled preset
    // that belongs to no slot.
    PresetOps::setNumber(*preset, -1);
    PresetOps::setBlank(*preset, false);
    preset->source = source;
    return preset;
}

} // namespace PresetsTest
