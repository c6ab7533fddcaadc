// The top panel's core and the save-as core (their real interactors and
// presenters) on the real engine against a stateful pedal-sim Osmuth over
// JACK, with the library in a SQLite store of the test's own: the strip
// follows the pedal's preset; saving into a slot and into the library
// reaches the pedal and the store, and the slot save clears the badge. A
// knob turned on the pedal shows the changed badge and is undone. A Parrow
// switched to another effect shows, saves and filters as that effect.

#include "PlatformServices.h"
#include "Controllers/PresetLibrary/OrvelFilter.h"
#include "Controllers/PresetTopPanel/PresetTopPanelInterractor.h"
#include "Controllers/PresetTopPanel/PresetTopPanelPresenter.h"
#include "Controllers/SaveAs/SaveAsInterractor.h"
#include "Controllers/SaveAs/SaveAsPresenter.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "EventCenter/Events.h"
#include "JackTestSupport.h"
#include "Models/PedalPreset.h"
#include "Models/PresetEngine.h"
#include "Models/PresetOperations.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"

#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>

namespace {

using namespace std::chrono_literals;
using DC::Events::EventName;
constexpr auto kLong = std::chrono::milliseconds(120000);

// What the strip was told, one line per call.
struct Strip : PresetTopPanelOutput {
    void currentPresetUpdated(const TopPanelPresetDisplay& preset) override
    {
        lines.push_back("preset " + preset.name + "|" + preset.engineTitle + "|" + std::to_string(preset.number));
    }
    void engineUpdated(const std::string& title, VLColor) override { lines.push_back("engine " + title); }
    void indexUpdated(std::int32_t index, std::int32_t) override { lines.push_back("index " + std::to_string(index)); }
    void currentPresetChanged(bool changed) override { lines.push_back(changed ? "changed" : "unchanged"); }
    void setSaveButtonEnable(bool enabled) override { lines.push_back(enabled ? "save on" : "save off"); }
    void updateHistoryButton(std::int32_t mask) override { lines.push_back("history " + std::to_string(mask)); }
    void clearTopPreset() override { lines.push_back("clear"); }
    // The first line at or after `from` that `match` takes; npos when none.
    std::size_t find(const std::function<bool(const std::string&)>& match, std::size_t from) const
    {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (match(lines[i]))
                return i;
        return std::string::npos;
    }
    std::vector<std::string> lines;
};

struct SheetModel : SaveAsOutput {
    void modelUpdated(const PresetSaveInfo&, const PresetList::NodeList& libraryRows,
                      const std::vector<std::shared_ptr<PedalPreset>>& pedalRows, std::int32_t) override
    {
        library = libraryRows;
        pedal = pedalRows;
        ++models;
    }
    void libraryModelUpdated(const PresetList::NodeList&) override {}
    std::function<void(const std::string&)> libraryNotSavedNotice() const override { return nullptr; }
    PresetList::NodeList library;
    std::vector<std::shared_ptr<PedalPreset>> pedal;
    int models = 0;
};

struct Sheet {
    Sheet()
    {
        auto owned = std::make_shared<SaveAsPresenter>(&interactor);
        presenter = owned.get();
        interactor.setPresenter(owned);
        interactor.start();
    }
    SaveAsInterractor interactor;
    SaveAsPresenter* presenter = nullptr;
};

std::string serialNumber()
{
    char text[16];
    std::snprintf(text, sizeof text, "2C%02X%02X7C0104", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    return text;
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "orvel-saveas-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string path_;
};

std::string dump(const Strip& strip, const e2e::SimProcess& sim)
{
    std::string text = "strip:";
    for (const auto& line : strip.lines)
        text += "\n  " + line;
    const auto& printed = sim.output();
    std::string kept;
    for (std::size_t at = 0; at < printed.size();) {
        const auto end = printed.find('\n', at);
        const auto line = printed.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.rfind("in:", 0) != 0)
            kept += line;
        at = end == std::string::npos ? printed.size() : end + 1;
    }
    return text + "\npedal-sim (without the messages it took):\n" + kept;
}

} // namespace

TEST(TopPanelOnJack, TheStripFollowsThePedalAndSavesReachThePedalAndTheStore)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string serial = serialNumber();
    e2e::SimProcess sim({"--stateful", "--trace", "--knob=Drive=99", "Osmuth:00:0500:" + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    TempFolder temp;
    auto folders =
        std::make_shared<LinuxDefaultFolderProvider>(temp.path_ + "/data", temp.path_ + "/former", temp.path_ + "/tmp");
    Platform::ScopedServices platform([&](PlatformServices& services) {
        services.midi = backend;
        services.folders = folders;
    });
    DataBase store(folders);
    ASSERT_EQ(store.start(DatabaseStartOption::Default).code, 0);
    DataBaseInterfaceOSX::init(store);

    TestMainQueue main;
    // Pumps the main queue until `done`, reading what the simulator printed
    // meanwhile: a full pipe would stop the pedal mid-message.
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return main.pumpUntil(
            [&] {
                sim.waitForOutput([](const std::string&) { return false; }, 5ms);
                return done();
            },
            kLong);
    };
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    auto previous = Core::Instance()->deviceManager.exchange(manager);
    auto data = std::make_shared<DataManager>();
    auto previousData = Core::Instance()->dataManager.exchange(data);

    Strip strip;
    PresetTopPanelPresenter::setOutput(&strip);
    PresetTopPanelInterractor panel;
    auto panelPresenter = std::make_shared<PresetTopPanelPresenter>(&panel);
    panel.setPresenter(panelPresenter);
    panel.start();

    std::shared_ptr<DC::BaseDevice> device;
    ASSERT_TRUE(pumpUntil([&] {
        device = manager->getDevice(serial);
        return device && device->getState() == DeviceConnectionState::Connected;
    }));
    manager->setCurrentDevice(device);

    // The strip names the pedal's preset, with its engine and slot.
    const auto namedPreset = [](const std::string& line) {
        return line.rfind("preset ", 0) == 0 && line.rfind("preset |", 0) != 0 &&
               line.rfind("preset NO PRESET", 0) != 0;
    };
    ASSERT_TRUE(pumpUntil([&] { return strip.find(namedPreset, 0) != std::string::npos; }));
    // The name and slot of the preset the pedal is on (the simulated pedal's
    // presets name no engine its catalogue knows: the badge stays empty).
    const std::string shown = strip.lines[strip.find(namedPreset, 0)];
    const auto number = device->getCurrentStatePtr()->mCurrentPresetNumber.load();
    const auto live = device->getCurrentPreset();
    ASSERT_TRUE(live);
    EXPECT_EQ(shown.substr(0, shown.find('|')), "preset " + live->getName());
    EXPECT_EQ(shown.substr(shown.rfind('|') + 1), std::to_string(number));
    EXPECT_NE(strip.find([](const std::string& l) { return l.rfind("engine", 0) == 0; }, 0), std::string::npos);

    // A knob turned on the pedal: the badge shows.
    const auto driveOnPedal = [&] {
        const auto cell = device->getCurrentStatePtr()->getParameterValue("Drive");
        return cell ? cell->load() : -1;
    };
    // The knob is turned once the pedal's slot of the preset it plays is read
    // and the device no longer holds changes made on the pedal off, as it
    // does for a moment after the pedal first names its preset.
    const auto json = std::dynamic_pointer_cast<DC::DCDevice>(device);
    ASSERT_TRUE(json);
    ASSERT_TRUE(pumpUntil([&] {
        const auto slots = device->getPresetList();
        const auto held = slots.find(static_cast<std::uint16_t>(number));
        return held != slots.end() && held->second && driveOnPedal() >= 0 && json->reportedPresetNumber() == number &&
               !json->isSelectionSettling();
    }));
    const auto before = driveOnPedal();
    ASSERT_NE(before, 99);
    std::size_t from = strip.lines.size();
    ASSERT_TRUE(sim.signal(SIGUSR1));
    ASSERT_TRUE(pumpUntil([&] {
        return strip.find([](const std::string& l) { return l == "changed"; }, from) != std::string::npos;
    })) << dump(strip, sim);
    EXPECT_EQ(driveOnPedal(), 99);

    // The turn is a step of the pedal's history: undo (Ctrl+Z's call) gives
    // the pedal the value it had before.
    const auto undoable = [](const std::string& l) { return l == "history 2" || l == "history 3"; };
    ASSERT_TRUE(pumpUntil([&] { return strip.find(undoable, from) != std::string::npos; })) << dump(strip, sim);
    const std::size_t undoMark = sim.output().size();
    panelPresenter->historyPreviousClicked();
    EXPECT_TRUE(pumpUntil([&] {
        return sim.output().find("set Drive " + std::to_string(before) + "\n", undoMark) != std::string::npos;
    })) << sim.output().substr(undoMark);
    EXPECT_TRUE(pumpUntil([&] { return driveOnPedal() == before; }));

    from = strip.lines.size();

    // Saved into slot 5 under a new name: the pedal takes it, the badge goes.
    SheetModel sheetModel;
    SaveAsPresenter::setOutput(&sheetModel);
    // The sheet offers the slots the pedal has read so far: it opens once slot 5 is in.
    ASSERT_TRUE(pumpUntil([&] {
        const auto slots = device->getPresetList();
        const auto five = slots.find(5);
        return five != slots.end() && five->second;
    }));
    {
        Sheet sheet;
        sheet.interactor.initialRequest();
        ASSERT_TRUE(pumpUntil([&] { return sheetModel.models == 1; }));
        std::int32_t row = -1;
        for (std::size_t i = 0; i < sheetModel.pedal.size(); ++i)
            if (PresetOps::number(*sheetModel.pedal[i]) == 5)
                row = static_cast<std::int32_t>(i);
        ASSERT_GE(row, 0);
        from = strip.lines.size();
        PresetSaveInfo info(Source::DEVICE, "LEAD 2");
        info.index = row;
        sheet.presenter->savePreset(info);
        ASSERT_TRUE(pumpUntil([&] {
            return strip.find([](const std::string& l) { return l == "unchanged"; }, from) != std::string::npos;
        })) << dump(strip, sim);
        ASSERT_TRUE(sim.waitForOutput(
            [](const std::string& text) { return text.find(e2e::traced("LEAD 2")) != std::string::npos; }, kLong));
        ASSERT_TRUE(pumpUntil([&] {
            const auto slots = device->getPresetList();
            const auto five = slots.find(5);
            return five != slots.end() && five->second && five->second->getName() == "LEAD 2";
        }));
    }

    // Saved into the library: the store holds it in the Osmuth's pedal folder.
    {
        Sheet sheet;
        sheet.interactor.initialRequest();
        ASSERT_TRUE(pumpUntil([&] { return sheetModel.models == 2; }));
        ASSERT_FALSE(sheetModel.library.empty());
        std::shared_ptr<PresetList::Node> selected;
        auto subscription = DC::Events::subscribeMessages(
            data->getPresetLibrary()->getEventBus(), {EventName::SetNodeSelected},
            [&](const DC::Events::Message& message) { selected = message.record<EventName::SetNodeSelected>().node; },
            DC::Events::Delivery::MainThread);
        PresetSaveInfo info(Source::APP, "LEAD 2");
        info.index = 0;
        sheet.presenter->savePreset(info);
        ASSERT_TRUE(pumpUntil([&] { return selected != nullptr; }));
        EXPECT_EQ(selected->getName(), "LEAD 2");
    }
    SaveAsPresenter::setOutput(nullptr);

    const auto inStore = [&] {
        std::promise<std::pair<NodeRecordMap, std::vector<PresetRealmObject>>> read;
        auto future = read.get_future();
        store.getNodeList([&](NodeRealmObject, NodeRecordMap nodes, DCError) {
            store.getPresetList([&, nodes](std::vector<PresetRealmObject> presets, DCError) {
                read.set_value({nodes, presets});
            });
        });
        if (future.wait_for(kLong) != std::future_status::ready)
            return false;
        const auto [nodes, presets] = future.get();
        for (const auto& [id, node] : nodes) {
            if (node.nodeTypeRaw != 3 || !node.presetUUID || !node.parentUUID)
                continue;
            const auto named = std::find_if(presets.begin(), presets.end(), [&](const PresetRealmObject& preset) {
                return preset.uuid == node.presetUUID && preset.presetName == "LEAD 2";
            });
            const auto parent = nodes.find(*node.parentUUID);
            if (named != presets.end() && parent != nodes.end() && parent->second.nodeTypeRaw == 1 &&
                parent->second.pedalTypeRaw == static_cast<std::int64_t>(DC::Osmuth))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(pumpUntil(inStore));

    PresetTopPanelPresenter::setOutput(nullptr);
    device.reset();
    Core::Instance()->deviceManager.store(previous);
    Core::Instance()->dataManager.store(previousData);
    manager->terminate();
    DataBaseBinding::setShared(nullptr);
    sim.stop();
}

// A Parrow's effect switched to Digital in the editor: the preset it plays
// takes the engine, so the strip's badge, the preset saved into the library,
// the record in the store and the library's engine filter all say Digital.
TEST(TopPanelOnJack, AParrowSwitchedToDigitalIsShownSavedAndFilteredAsDigital)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    std::string serial = serialNumber();
    serial[1] = 'B';
    serial += "0405";
    e2e::SimProcess sim({"--stateful", "--trace", "Parrow:00:0500:" + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    TempFolder temp;
    auto folders =
        std::make_shared<LinuxDefaultFolderProvider>(temp.path_ + "/data", temp.path_ + "/former", temp.path_ + "/tmp");
    Platform::ScopedServices platform([&](PlatformServices& services) {
        services.midi = backend;
        services.folders = folders;
    });
    DataBase store(folders);
    ASSERT_EQ(store.start(DatabaseStartOption::Default).code, 0);
    DataBaseInterfaceOSX::init(store);

    TestMainQueue main;
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return main.pumpUntil(
            [&] {
                sim.waitForOutput([](const std::string&) { return false; }, 5ms);
                return done();
            },
            kLong);
    };
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    auto previous = Core::Instance()->deviceManager.exchange(manager);
    auto data = std::make_shared<DataManager>();
    auto previousData = Core::Instance()->dataManager.exchange(data);

    Strip strip;
    PresetTopPanelPresenter::setOutput(&strip);
    PresetTopPanelInterractor panel;
    auto panelPresenter = std::make_shared<PresetTopPanelPresenter>(&panel);
    panel.setPresenter(panelPresenter);
    panel.start();

    std::shared_ptr<DC::BaseDevice> device;
    ASSERT_TRUE(pumpUntil([&] {
        device = manager->getDevice(serial);
        return device && device->getState() == DeviceConnectionState::Connected;
    })) << "the engine did not find the Parrow";
    manager->setCurrentDevice(device);
    // The pedal's preset and the slot it plays are read.
    ASSERT_TRUE(pumpUntil([&] {
        const auto state = device->getCurrentStatePtr();
        if (!state || !device->getCurrentPreset())
            return false;
        const auto number = state->mCurrentPresetNumber.load();
        const auto slots = device->getPresetList();
        const auto held = slots.find(static_cast<std::uint16_t>(number));
        return number >= 0 && held != slots.end() && held->second;
    })) << dump(strip, sim);
    constexpr int digital = 9;
    const auto before = device->getCurrentStateIDs();
    ASSERT_EQ(before.count("19"), 1u);
    ASSERT_NE(before.at("19"), digital) << "the simulated Parrow already plays Digital";
    ASSERT_EQ(Engine::getEngine(digital, DC::Parrow).name, "Digital");

    // The editor's change of the effect type, as its model sends it.
    std::size_t since = sim.output().size();
    device->setCurrentStateParameter("19", digital, Source::APP);
    if (device->getCurrentPresetSource() == Source::DEVICE)
        device->saveCurrentStateToCurrentPreset();
    ASSERT_TRUE(sim.waitForOutput(
        [&](const std::string& text) { return text.find("\nparam 19 ", since) != std::string::npos; }, kLong))
        << sim.output().substr(since);
    // A knob turned next brings the strip the pedal's state: the badge and the
    // preset shown both name Digital.
    const std::size_t from = strip.lines.size();
    const std::int32_t repeats = before.count("9") ? before.at("9") : 0;
    device->setCurrentStateParameter("9", repeats == 40 ? 41 : 40, Source::APP);
    const auto shownPreset = [](const std::string& line) {
        return line.rfind("preset ", 0) == 0 && line.rfind("preset NO PRESET", 0) != 0;
    };
    ASSERT_TRUE(pumpUntil([&] {
        return strip.find([](const std::string& l) { return l.rfind("engine ", 0) == 0; }, from) != std::string::npos &&
               strip.find(shownPreset, from) != std::string::npos;
    })) << dump(strip, sim);
    EXPECT_EQ(strip.lines[strip.find([](const std::string& l) { return l.rfind("engine ", 0) == 0; }, from)],
              "engine D")
        << "19 is " << device->getCurrentStateIDs()["19"] << "\n"
        << dump(strip, sim);
    std::string lastPreset;
    for (std::size_t at = strip.find(shownPreset, from); at != std::string::npos; at = strip.find(shownPreset, at + 1))
        lastPreset = strip.lines[at];
    EXPECT_NE(lastPreset.find("|D|"), std::string::npos) << dump(strip, sim);

    // Saved into the library: the new preset is Digital.
    SheetModel sheetModel;
    SaveAsPresenter::setOutput(&sheetModel);
    std::shared_ptr<PresetList::Node> selected;
    {
        Sheet sheet;
        sheet.interactor.initialRequest();
        ASSERT_TRUE(pumpUntil([&] { return sheetModel.models == 1; }));
        ASSERT_FALSE(sheetModel.library.empty());
        auto subscription = DC::Events::subscribeMessages(
            data->getPresetLibrary()->getEventBus(), {EventName::SetNodeSelected},
            [&](const DC::Events::Message& message) { selected = message.record<EventName::SetNodeSelected>().node; },
            DC::Events::Delivery::MainThread);
        PresetSaveInfo info(Source::APP, "DIGI 1");
        info.index = 0;
        sheet.presenter->savePreset(info);
        ASSERT_TRUE(pumpUntil([&] { return selected != nullptr; }));
    }
    SaveAsPresenter::setOutput(nullptr);
    ASSERT_EQ(selected->nodeType, PresetList::PresetLeaf);
    const auto saved = selected->castIntoPresetNode();
    ASSERT_TRUE(saved && saved->preset);
    EXPECT_EQ(saved->preset->getPresetEngine().letter, "D");
    EXPECT_EQ(saved->getEngine(), digital);
    // The library's engine filter finds it under Digital, not under what it played before.
    const LibraryNodeSet row{selected.get()};
    EXPECT_EQ(presetEngineFilter({Engine::getEngine(digital, DC::Parrow)}, row, -1).count(selected.get()), 1u);
    EXPECT_EQ(presetEngineFilter({Engine::getEngine(before.at("19"), DC::Parrow)}, row, -1).count(selected.get()), 0u);

    // The store's record carries the engine.
    const auto storedEngine = [&]() -> std::int64_t {
        std::promise<std::int64_t> read;
        auto future = read.get_future();
        store.getPresetList([&](std::vector<PresetRealmObject> presets, DCError) {
            std::int64_t engine = -2;
            for (const auto& preset : presets)
                if (preset.presetName == "DIGI 1")
                    engine = preset.engine;
            read.set_value(engine);
        });
        return future.wait_for(kLong) == std::future_status::ready ? future.get() : -2;
    };
    EXPECT_TRUE(pumpUntil([&] { return storedEngine() == digital; })) << storedEngine();

    PresetTopPanelPresenter::setOutput(nullptr);
    device.reset();
    Core::Instance()->deviceManager.store(previous);
    Core::Instance()->dataManager.store(previousData);
    manager->terminate();
    DataBaseBinding::setShared(nullptr);
    sim.stop();
}
