// The pedal preset list's core (the real interactor and presenter) on the
// real engine against pedal-sim over JACK: the list follows the pedal's
// slots, and its edits, WRITE, READ, export and backups reach the pedal.

#include "PlatformServices.h"
#include "DefaultFolderProvider.h"
#include "BackupManager/BackupManager.h"
#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "Controllers/PedalPresets/PedalPresetsPresenter.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"
#include "Json/RapidJson.h"
#include "Models/PresetOperations.h"

#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

using namespace std::chrono_literals;
constexpr auto kLong = std::chrono::milliseconds(120000);

std::string serialFor(std::uint16_t fidpid)
{
    char text[16];
    std::snprintf(text, sizeof text, "2C%02X%02X7C0103", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    return std::string(text) + ((fidpid >> 8) == 0x12 ? "0405" : "");
}

// The backup store's data folder: one of the test's own.
class TestFolder : public DefaultFolderProvider {
public:
    std::string getLocalFolder() override
    {
        static const auto folder = [] {
            const auto path =
                std::filesystem::path(testing::TempDir()) / ("presets-e2e-" + std::to_string(getpid())) / "Orvel";
            std::filesystem::create_directories(path);
            return path.string();
        }();
        return folder;
    }
};

// The engine on JACK with one simulated pedal current, and the list's core over it.
class ListOnJack {
public:
    ListOnJack(std::shared_ptr<MidiIO::Backend> backend, const std::string& model, std::uint16_t fidpid,
               std::vector<std::string> options = {})
        : serial(serialFor(fidpid)), sim(simArguments(std::move(options), model + ":00:0500:" + serial)),
          platform([backend](PlatformServices& services) {
              services.midi = backend;
              services.folders = std::make_shared<TestFolder>();
          })
    {
        ready = sim.waitReady(15s);
        if (!ready)
            return;
        auto settings = DeviceManagerSettingsDefault();
        settings.scanPeriod = 100ms;
        settings.scannerStartDelay = 0ms;
        settings.detectorStartDelay = 0ms;
        settings.replyWait = 250ms;
        settings.esnTimeoutMs = 1000;
        manager = DeviceManager::create(settings);
        previous = Core::Instance()->deviceManager.exchange(manager);
        previousData = Core::Instance()->dataManager.exchange(data);

        interactor.setPresenter(presenter);
        presenter->registerModelUpdatedCallback([this](PedalPresetsModel model, std::uint16_t) {
            std::lock_guard lock(mutex);
            last = std::move(model);
            ++models;
        });
        presenter->registerBackupProgressUpdatedCallback([this](float fraction, std::string) {
            std::lock_guard lock(mutex);
            fractions.push_back(fraction);
        });
        presenter->registerBackupCreatedCallback([this](bool success) {
            std::lock_guard lock(mutex);
            results.push_back(success);
        });
        presenter->registerPresetLoadedToVectorCallback([this](std::string name) {
            std::lock_guard lock(mutex);
            exported = name;
        });
        interactor.start();

        ready = main.pumpUntil(
            [&] {
                device = manager->getDevice(serial);
                return device && device->getState() == DeviceConnectionState::Connected;
            },
            30s);
        if (ready) {
            manager->setCurrentDevice(device);
            ready = waitForList([&](const PedalPresetsModel& model) {
                return model.device == device && !model.isLoading && allFilled(model);
            });
        }
    }
    ~ListOnJack()
    {
        interactor.stop();
        device.reset();
        if (manager) {
            Core::Instance()->deviceManager.store(previous);
            Core::Instance()->dataManager.store(previousData);
            manager->terminate();
        }
        sim.stop();
    }

    static std::vector<std::string> simArguments(std::vector<std::string> options, const std::string& pedal)
    {
        options.insert(options.begin(), "--stateful");
        options.push_back(pedal);
        return options;
    }
    static bool allFilled(const PedalPresetsModel& model)
    {
        return !model.presets.empty() && std::all_of(model.presets.begin(), model.presets.end(),
                                                     [](const auto& slot) { return slot && !slot->getName().empty(); });
    }
    bool waitForList(const std::function<bool(const PedalPresetsModel&)>& done)
    {
        return main.pumpUntil(
            [&] {
                std::lock_guard lock(mutex);
                return done(last);
            },
            kLong);
    }
    PedalPresetsModel model()
    {
        std::lock_guard lock(mutex);
        return last;
    }
    std::shared_ptr<PedalPreset> slot(int row) { return model().presets.at(static_cast<std::size_t>(row)); }
    int backupResults()
    {
        std::lock_guard lock(mutex);
        return static_cast<int>(results.size());
    }

    // WRITE, then READ, and the list once it holds what the pedal read back.
    bool writeThenRead()
    {
        interactor.writePedalPresetRequest();
        if (!waitForList([](const PedalPresetsModel& model) {
                return std::none_of(model.presets.begin(), model.presets.end(),
                                    [](const auto& slot) { return slot && slot->getIsChanged(); });
            }))
            return false;
        const int before = [&] {
            std::lock_guard lock(mutex);
            return models;
        }();
        const auto written = model().presets;
        interactor.readPedalPresetRequest();
        return waitForList([&](const PedalPresetsModel& model) {
            return models > before && !model.isLoading && allFilled(model) && model.presets != written;
        });
    }

    std::string serial;
    e2e::SimProcess sim;
    Platform::ScopedServices platform;
    TestMainQueue main;
    bool ready = false;
    std::shared_ptr<DeviceManager> manager, previous;
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>(), previousData;
    std::shared_ptr<DC::BaseDevice> device;
    PedalPresetsInterractor interactor;
    std::shared_ptr<PedalPresetsPresenter> presenter = std::make_shared<PedalPresetsPresenter>(&interactor);

    std::mutex mutex;
    PedalPresetsModel last;
    int models = 0;
    std::vector<float> fractions;
    std::vector<bool> results;
    std::string exported;
};

// The backups of the store's index named `name`.
int backupsNamed(const std::string& name)
{
    const auto& store = BackupManager::shared();
    rapidjson::Document index;
    index.Parse(BackupManager::loadIndex(store.getIndexPath()).c_str());
    int found = 0;
    if (index.IsObject())
        for (const auto& record : index.GetObject())
            if (record.value.IsObject() && record.value.HasMember("name") && record.value["name"].IsString() &&
                record.value["name"].GetString() == name)
                ++found;
    return found;
}

TEST(PedalPresetsOnJack, TheListEditsWritesReadsExportsAndBacksUpAJsonPedal)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    ListOnJack list(backend, "Osmuth", 0x1303);
    ASSERT_TRUE(list.ready) << list.sim.output();

    const auto slots = list.model().presets;
    ASSERT_EQ(slots.size(), 300u);
    // The pedal's two reserved slots (127, 255) hold its manual mode.
    for (int row = 0; row < 300; ++row)
        if (row != 127 && row != 255) {
            ASSERT_EQ(slots[static_cast<std::size_t>(row)]->getName(), "Preset " + std::to_string(row));
        }

    // A rename and a library preset dropped on slot 7, written, then read back.
    list.interactor.rename(3, "CLEAN");
    auto dropped = PresetOps::copy(*list.slot(5));
    dropped->setName("FROM LIBRARY", true);
    dropped->source = PresetSource::LIBRARY;
    PresetOps::setDeviceType(*dropped, DC::Osmuth);
    auto droppedValues = PresetOps::getParameters(*dropped);
    ASSERT_TRUE(droppedValues.count("Drive"));
    droppedValues["Drive"] = (droppedValues["Drive"] + 37) % 100;
    PresetOps::updateParameters(*dropped, droppedValues);
    list.data->setDraggedPresets({dropped});
    list.interactor.copyFromPresetLibrary(7);
    ASSERT_EQ(list.slot(7)->getName(), "FROM LIBRARY");
    ASSERT_TRUE(list.writeThenRead());
    EXPECT_EQ(list.slot(3)->getName(), "CLEAN");
    EXPECT_EQ(list.slot(7)->getName(), "FROM LIBRARY");
    // What the pedal keeps of the document (it drops the members it does not store).
    for (const auto& [name, value] : PresetOps::getParameters(*list.slot(7)))
        EXPECT_EQ(value, droppedValues.at(name)) << name;
    EXPECT_EQ(PresetOps::getParameters(*list.slot(7)).at("Drive"), droppedValues.at("Drive"));

    // Slots 1 and 2 exported: two messages, each the pedal's document of its slot.
    list.interactor.readPedalPresetsToVectorRequest({1, 2});
    ASSERT_TRUE(list.main.pumpUntil(
        [&] {
            std::lock_guard lock(list.mutex);
            return !list.exported.empty();
        },
        kLong));
    const auto file = std::filesystem::path(testing::TempDir()) / ("presets-e2e-" + std::to_string(getpid()) + ".syx");
    ASSERT_TRUE(list.interactor.savePedalPresetVectorToFile(file.string()));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> documents;
    for (std::size_t start = bytes.find('\xF0'); start != std::string::npos; start = bytes.find('\xF0', start + 1)) {
        const auto open = bytes.find('{', start);
        const auto end = bytes.find('\xF7', start);
        ASSERT_NE(end, std::string::npos);
        documents.push_back(bytes.substr(open, end - open));
    }
    ASSERT_EQ(documents.size(), 2u);
    for (int n : {1, 2}) {
        rapidjson::Document document;
        document.Parse(documents[static_cast<std::size_t>(n - 1)].c_str());
        ASSERT_TRUE(document.IsObject() && document.HasMember(std::to_string(n).c_str())) << documents[n - 1];
        EXPECT_NE(documents[static_cast<std::size_t>(n - 1)].find("Preset " + std::to_string(n)), std::string::npos);
    }
    std::filesystem::remove(file);

    // A backup: rising fractions, true, and the store lists it.
    list.interactor.createBackupPedalPresetRequest("Before gig", "e2e");
    ASSERT_TRUE(list.main.pumpUntil([&] { return list.backupResults() == 1; }, kLong));
    {
        std::lock_guard lock(list.mutex);
        EXPECT_TRUE(list.results.at(0));
        ASSERT_GE(list.fractions.size(), 2u);
        EXPECT_TRUE(std::is_sorted(list.fractions.begin(), list.fractions.end()));
        EXPECT_GT(list.fractions.back(), list.fractions.front());
        list.fractions.clear();
    }
    EXPECT_EQ(backupsNamed("Before gig"), 1);

    // One cancelled midway: false, nothing stored.
    list.interactor.createBackupPedalPresetRequest("Stopped", "");
    ASSERT_TRUE(list.main.pumpUntil(
        [&] {
            std::lock_guard lock(list.mutex);
            return !list.fractions.empty() && list.fractions.back() > 0.05f;
        },
        kLong));
    std::atomic<bool> answered{false};
    list.interactor.cancelBackup([&] { answered = true; });
    ASSERT_TRUE(list.main.pumpUntil([&] { return list.backupResults() == 2; }, kLong));
    EXPECT_FALSE(list.results.at(1));
    EXPECT_TRUE(list.main.pumpUntil([&] { return answered.load(); }, kLong));
    EXPECT_EQ(backupsNamed("Stopped"), 0);
}

TEST(PedalPresetsOnJack, ABackupOfAPedalThatLeavesFails)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    ListOnJack list(backend, "Osmuth", 0x1303);
    ASSERT_TRUE(list.ready) << list.sim.output();
    list.interactor.createBackupPedalPresetRequest("Lost", "");
    ASSERT_TRUE(list.main.pumpUntil(
        [&] {
            std::lock_guard lock(list.mutex);
            return !list.fractions.empty() && list.fractions.back() > 0.05f;
        },
        kLong));
    list.sim.stop();
    ASSERT_TRUE(list.main.pumpUntil([&] { return list.backupResults() == 1; }, kLong));
    EXPECT_FALSE(list.results.at(0));
    EXPECT_EQ(backupsNamed("Lost"), 0);
}

// Once a two-channel pedal's slots are read, its current slot is what the
// pedal plays: its polls mark nothing until a knob turns on the pedal.
TEST(PedalPresetsOnJack, AJQPedalsReadSlotIsUnchangedUntilAKnobTurnsOnThePedal)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    struct Case {
        const char* model;
        std::uint16_t fidpid;
        const char* knob; // a channel 1 knob as the model names it
    } cases[] = {{"Parrow JQ", 0x1802, "[1]MIX"}, {"Cendral JQ", 0x1801, "[1]Mix"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ListOnJack list(backend, c.model, c.fidpid, {std::string("--knob=") + c.knob + "=100"});
        ASSERT_TRUE(list.ready) << list.sim.output();
        const auto device = std::dynamic_pointer_cast<DC::DCDevice>(list.device);
        ASSERT_TRUE(device);
        // Passes whose comparison runs after the read's hold-off, counted on
        // the device's polling thread (which may still run one once the
        // test has let the probe go).
        auto settled = std::make_shared<std::atomic<int>>(0);
        device->setPollingPassProbe([settled, polled = device.get()] {
            if (!polled->isSelectionSettling())
                ++*settled;
        });
        struct Releaser {
            std::function<void()> atEnd;
            ~Releaser() { atEnd(); }
        } releaser{[&] { device->setPollingPassProbe({}); }};
        ASSERT_TRUE(list.main.pumpUntil([&] { return settled->load() >= 4; }, kLong));
        const auto current = device->getCurrentStatePtr();
        ASSERT_EQ(current->mCurrentPresetNumber.load(), 0);
        EXPECT_FALSE(list.slot(0)->getIsChanged()) << "the read slot shows as changed";
        EXPECT_FALSE(device->isChanged());
        EXPECT_FALSE(current->isChanged());

        const std::size_t since = list.sim.output().size();
        ASSERT_TRUE(list.sim.signal(SIGUSR1));
        ASSERT_TRUE(list.sim.waitForOutput(
            [&](const std::string& text) {
                return text.find(std::string("knob ") + c.knob + "\n", since) != std::string::npos;
            },
            15s));
        EXPECT_TRUE(list.main.pumpUntil([&] { return device->isChanged() && list.slot(0)->getIsChanged(); }, kLong))
            << "a knob turned on the pedal left no mark";
        const auto values = list.slot(0)->getParameters();
        EXPECT_EQ(values.count(c.knob) ? values.at(c.knob) : -1, 100);
    }
}

TEST(PedalPresetsOnJack, AByteOpcodePedalsRenamedSlotIsReadBackRenamed)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    ListOnJack list(backend, "Parrow", 0x1201);
    ASSERT_TRUE(list.ready) << list.sim.output();
    const auto slots = list.model().presets;
    ASSERT_EQ(slots.size(), 200u);
    for (int row = 0; row < 200; ++row)
        ASSERT_EQ(slots[static_cast<std::size_t>(row)]->getName(), "SLOT " + std::to_string(row));
    list.interactor.rename(4, "ROOM");
    ASSERT_TRUE(list.writeThenRead());
    EXPECT_EQ(list.slot(4)->getName(), "ROOM");
}

// The "in:" lines of the simulator's trace from `from` on: what the pedal took.
std::size_t messagesTaken(const std::string& output, std::size_t from)
{
    std::size_t count = 0;
    for (std::size_t at = output.find("in:", from); at != std::string::npos; at = output.find("in:", at + 3))
        ++count;
    return count;
}

// A library preset dropped on a slot of the pedal the list shows: the slot
// shows the preset's name while the pedal plays it and is polled; and the
// list's edits outlive the pedal's connection: plugged back, the pedal is read
// afresh, and the slots edited (the drop, two renames) keep their edits and
// marks over what it holds now, for WRITE to store; no other slot is marked.
TEST(PedalPresetsOnJack, ALibraryPresetOnASlotKeepsItsNameAndTheListsEditsOutliveThePedalsConnection)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    ListOnJack list(backend, "Osmuth", 0x1303, {"--trace"});
    ASSERT_TRUE(list.ready) << list.sim.output();
    const auto json = std::dynamic_pointer_cast<DC::DCDevice>(list.device);
    ASSERT_TRUE(json);
    const auto playing = [&](int slot) {
        return list.main.pumpUntil([&] { return json->reportedPresetNumber() == slot && !json->isSelectionSettling(); },
                                   kLong);
    };
    list.interactor.activatePreset(3);
    ASSERT_TRUE(playing(3)) << json->reportedPresetNumber();

    auto dropped = PresetOps::copy(*list.slot(5));
    dropped->setName("FROM LIBRARY", true);
    dropped->source = PresetSource::LIBRARY;
    PresetOps::setDeviceType(*dropped, DC::Osmuth);
    auto values = PresetOps::getParameters(*dropped);
    ASSERT_TRUE(values.count("Drive"));
    values["Drive"] = (values["Drive"] + 37) % 100;
    PresetOps::updateParameters(*dropped, values);
    list.data->setDraggedPresets({dropped});
    const std::size_t mark = list.sim.output().size();
    list.interactor.copyFromPresetLibrary(7);
    ASSERT_TRUE(playing(7)) << list.sim.output().substr(mark);
    ASSERT_TRUE(list.sim.waitForOutput(
        [&](const std::string& text) {
            return text.find("set Drive " + std::to_string(values["Drive"]), mark) != std::string::npos;
        },
        kLong))
        << list.sim.output().substr(mark);
    // Polled a while after: each pass asks the pedal for its state.
    const std::size_t loaded = list.sim.output().size();
    ASSERT_TRUE(
        list.sim.waitForOutput([&](const std::string& text) { return messagesTaken(text, loaded) >= 12; }, kLong));
    list.main.pumpUntil([] { return true; });
    EXPECT_EQ(list.slot(7)->getName(), "FROM LIBRARY");
    EXPECT_TRUE(list.slot(7)->getIsChanged());
    EXPECT_EQ(list.device->getCurrentStatePtr()->getPresetName(), "FROM LIBRARY");

    // Two more slots changed, then the pedal goes and comes back.
    list.interactor.rename(0, "EDIT 0");
    list.interactor.rename(2, "EDIT 2");
    ASSERT_TRUE(list.slot(0)->getIsChanged() && list.slot(2)->getIsChanged());
    list.sim.stop();
    ASSERT_TRUE(
        list.main.pumpUntil([&] { return list.device->getState() == DeviceConnectionState::Disconnected; }, kLong));
    e2e::SimProcess back(ListOnJack::simArguments({"--trace"}, "Osmuth:00:0500:" + list.serial));
    ASSERT_TRUE(back.waitReady(15s));
    ASSERT_TRUE(
        list.main.pumpUntil([&] { return list.device->getState() == DeviceConnectionState::Connected; }, kLong));
    // Read again: its last slot is asked for, and the list is whole after that.
    // (GET of preset 299)
    ASSERT_TRUE(back.waitForOutput(
        [](const std::string& text) { return text.find(" 39 00 02 06 01 02 2B F7\n") != std::string::npos; }, kLong))
        << back.output();
    const bool settled = list.waitForList([&](const PedalPresetsModel& model) {
        return !model.isLoading && ListOnJack::allFilled(model) &&
               list.device->mStorageState.load() == DC::DeviceStorageState::LOADED &&
               model.presets[0]->getName() == "EDIT 0" && model.presets[2]->getName() == "EDIT 2" &&
               model.presets[7]->getName() == "FROM LIBRARY";
    });
    EXPECT_TRUE(settled) << "the list's edits were dropped: " << [&] {
        std::string shown;
        for (const int number : {0, 2, 7})
            if (const auto held = list.device->mPresetList.find(static_cast<std::uint16_t>(number)); held && *held)
                shown += std::to_string(number) + " " + (*held)->getName() +
                         ((*held)->getIsChanged() ? " marked" : "") +
                         ((*held)->getIsSlotEdit() ? " (its own edit)" : "") + "; ";
        return shown + "\n" + back.output().substr(back.output().size() > 4000 ? back.output().size() - 4000 : 0);
    }();
    // WRITE stores the device's slots marked changed: those edited, and no other.
    std::vector<int> marked;
    for (const auto& [number, slot] : list.device->getPresetList())
        if (slot && slot->getIsChanged())
            marked.push_back(number);
    EXPECT_EQ(marked, (std::vector<int>{0, 2, 7}));
}

} // namespace
