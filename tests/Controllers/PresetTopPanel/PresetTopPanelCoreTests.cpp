#include "Controllers/PresetTopPanel/PresetTopPanelInterractor.h"
#include "Controllers/PresetTopPanel/PresetTopPanelPresenter.h"
#include "Core.h"
#include "Core/TestSupport/MainQueue.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"
#include "Models/PedalPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using DC::Events::EventName;
using namespace std::chrono_literals;

class Pedal : public DC::BaseDevice {
public:
    Pedal(DC::DeviceType type, const std::string& key) : BaseDevice(type)
    {
        setSerialNumber(key);
        mFidpid = DC::DeviceTypes::FidPidFromType(type);
    }
    ~Pedal() override { shutdownQueues(); }
    bool isHardwareConnected() const override { return connected; }
    void putSlot(std::uint16_t slot, std::shared_ptr<PedalPreset> preset) { mPresetList.set(slot, std::move(preset)); }
    bool connected = true;
};

std::shared_ptr<Pedal> pedal(DC::DeviceType type, const std::string& key)
{
    auto device = std::make_shared<Pedal>(type, key);
    device->setSharedPtr(device);
    return device;
}

// What the strip was told, one line per call.
struct Heard : PresetTopPanelOutput {
    void currentPresetUpdated(const TopPanelPresetDisplay& preset) override
    {
        presets[lines.size()] = preset;
        lines.push_back("preset " + preset.name + "|" + preset.engineTitle + "|" + std::to_string(preset.number));
    }
    void engineUpdated(const std::string& title, VLColor) override { lines.push_back("engine " + title); }
    void indexUpdated(std::int32_t index, std::int32_t type) override
    {
        lines.push_back("index " + std::to_string(index) + " " + std::to_string(type));
    }
    void currentPresetChanged(bool changed) override { lines.push_back(changed ? "changed" : "unchanged"); }
    void setSaveButtonEnable(bool enabled) override { lines.push_back(enabled ? "save on" : "save off"); }
    void updateHistoryButton(std::int32_t mask) override { lines.push_back("history " + std::to_string(mask)); }
    void clearTopPreset() override { lines.push_back("clear"); }
    // The first line equal to `line` at or after `from`; npos when none.
    std::size_t find(const std::string& line, std::size_t from) const
    {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i] == line)
                return i;
        return std::string::npos;
    }
    std::vector<std::string> lines;
    // The preset shown by the line at that position.
    std::map<std::size_t, TopPanelPresetDisplay> presets;
};

class TopPanelCore : public ::testing::Test {
protected:
    TopPanelCore()
        : manager(DeviceManager::create(DeviceManagerSettingsDefault())),
          previous(Core::Instance()->deviceManager.exchange(manager))
    {
        auto owned = std::make_shared<PresetTopPanelPresenter>(&interactor);
        presenter = owned.get();
        interactor.setPresenter(owned);
        PresetTopPanelPresenter::setOutput(&heard);
        interactor.start();
    }
    ~TopPanelCore() override
    {
        PresetTopPanelPresenter::setOutput(nullptr);
        manager->terminate();
        Core::Instance()->deviceManager.store(previous);
    }

    // Publishes, and waits until the strip heard `line` (the pedal's own
    // reports may come before or after it); gives the line's position.
    template <EventName E>
    std::size_t push(DC::Events::RecordOf<E> record, const std::string& line)
    {
        const std::size_t from = heard.lines.size();
        DC::Events::publish<E>(manager->eventBus, std::move(record));
        return waitFor(line, from);
    }
    std::size_t waitFor(const std::string& line, std::size_t from)
    {
        std::size_t at = std::string::npos;
        EXPECT_TRUE(main.pumpUntil([&] { return (at = heard.find(line, from)) != std::string::npos; }, 30s))
            << "never heard: " << line;
        return at;
    }
    // Publishes an event that must change nothing, then one that must: the
    // strip hears none of `unwanted` before the second's line. Events reach
    // the strip in the order they were published.
    template <EventName E>
    void pushIgnored(DC::Events::RecordOf<E> record, const std::vector<std::string>& unwanted)
    {
        const std::size_t from = heard.lines.size();
        DC::Events::publish<E>(manager->eventBus, std::move(record));
        DC::Events::publish<EventName::SingleHistoryAdded>(manager->eventBus, DTO::SingleHistoryAddedDTO{current, {}});
        const std::size_t marker = waitFor("history 3", from);
        for (const auto& line : unwanted) {
            const std::size_t at = heard.find(line, from);
            EXPECT_TRUE(at == std::string::npos || at > marker) << line;
        }
    }

    void makeCurrent(std::shared_ptr<Pedal> device)
    {
        current = device;
        manager->addDeviceToList(device->getKey(), device);
        const std::size_t from = heard.lines.size();
        manager->setCurrentDevice(device);
        ASSERT_EQ(manager->getCurrentDevice(), device);
        // The current-device event enables SAVE for a connected pedal.
        waitFor(device->connected ? "save on" : "save off", from);
    }

    TestMainQueue main;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
    PresetTopPanelInterractor interactor;
    PresetTopPanelPresenter* presenter = nullptr;
    Heard heard;
    std::shared_ptr<Pedal> current;
};

std::shared_ptr<Preset> preset(const std::string& name, DC::DeviceType type, std::int32_t number)
{
    auto made = std::make_shared<Preset>();
    made->setName(name, false);
    made->deviceType = type;
    made->number = number;
    return made;
}

// A live-state report of the pedal.
DTO::CurrentStateUpdatedDTO liveState(const std::shared_ptr<Pedal>& device)
{
    DTO::CurrentStateUpdatedDTO record;
    record.device = device;
    return record;
}

} // namespace

TEST_F(TopPanelCore, SavingIsSupportedForEveryCurrentPedalButTheCendralJQ)
{
    EXPECT_FALSE(presenter->isSaveSupported());
    // Undo without a pedal does nothing.
    presenter->historyPreviousClicked();
    presenter->historyNextClicked();
    makeCurrent(pedal(DC::Osmuth, "A"));
    EXPECT_TRUE(presenter->isSaveSupported());
    makeCurrent(pedal(DC::CendralJQ, "B"));
    EXPECT_FALSE(presenter->isSaveSupported());
}

TEST_F(TopPanelCore, HistoryMasksFollowTheEntriesAndTheSelection)
{
    const struct {
        std::size_t count;
        std::int32_t selected;
        HistoryIndexMask mask;
    } cases[] = {
        {0, -1, HistoryIndexMask::none},        {1, 0, HistoryIndexMask::none},
        {3, 0, HistoryIndexMask::nextOnly},     {3, 1, HistoryIndexMask::both},
        {3, 2, HistoryIndexMask::previousOnly}, {3, -1, HistoryIndexMask::previousOnly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetTopPanelInterractor::historyMask(c.count, c.selected), c.mask) << c.count << "," << c.selected;

    makeCurrent(pedal(DC::Osmuth, "A"));
    push<EventName::PedalHistoryUpdate>({current, nullptr, std::vector<PedalHistoryModel>(3)}, "history 3");
    push<EventName::PedalHistoryUpdate>({current, nullptr, std::vector<PedalHistoryModel>(1)}, "history 0");
    push<EventName::SingleHistoryAdded>({current, {}}, "history 3");
}

TEST_F(TopPanelCore, PresetUpdatesGiveNamesEnginesAndNumbers)
{
    makeCurrent(pedal(DC::Osmuth, "A"));
    std::size_t at = push<EventName::CurrentPresetUpdate>({current, nullptr, false, {}}, "preset NO PRESET||-1");
    EXPECT_EQ(heard.presets.at(at), (TopPanelPresetDisplay{"NO PRESET", "", std::nullopt, -1, 300, false, -1}));
    waitFor("save on", at);

    current->connected = false;
    at = push<EventName::CurrentPresetUpdate>({current, preset("  Lead \n", DC::Osmuth, 7), true, {}}, "save off");
    std::size_t shownAt = std::string::npos;
    for (const auto& [position, shown] : heard.presets)
        if (shown.name == "Lead")
            shownAt = position;
    ASSERT_NE(shownAt, std::string::npos);
    const TopPanelPresetDisplay shown = heard.presets.at(shownAt);
    EXPECT_EQ(shown.number, 7);
    EXPECT_EQ(shown.pedalType, static_cast<int>(DC::Osmuth));
    EXPECT_TRUE(shown.isChanged);
    ASSERT_TRUE(interactor.model().currentPreset);
    EXPECT_EQ(interactor.model().currentPreset->number, 7);
}

// The slot label follows the current pedal's model: a preset whose product
// name gave no type (a pedal that spells its model in capitals) still shows
// the pedal's own type, as its display does.
TEST_F(TopPanelCore, TheSlotLabelFollowsThePedalsModelWhateverThePresetNames)
{
    makeCurrent(pedal(DC::CendralJQ, "JQ"));
    const std::size_t at = push<EventName::CurrentPresetUpdate>(
        {current, preset("Hall", static_cast<DC::DeviceType>(-1), 0), false, {}}, "preset Hall||0");
    ASSERT_TRUE(heard.presets.count(at));
    EXPECT_EQ(heard.presets.at(at).pedalType, static_cast<int>(DC::CendralJQ));
}

// A preset read from the pedal's manual mode is named so on every preset
// update, but on a live-state report only on models other than the
// Tessaly, the Parrow and the Cendral.
TEST_F(TopPanelCore, ManualModePresetsAreNamedSoPerEventAndModel)
{
    const struct {
        DC::DeviceType type;
        bool fromLiveState;
        const char* name;
    } cases[] = {
        {DC::Osmuth, false, "(manual mode)"}, {DC::Tessaly, false, "(manual mode)"},
        {DC::Osmuth, true, "(manual mode)"},  {DC::Halvorn, true, "(manual mode)"},
        {DC::Tessaly, true, "Clean"},         {DC::Parrow, true, "Clean"},
        {DC::Cendral, true, "Clean"},
    };
    int key = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(DC::DeviceTypes::getName(c.type, false) + (c.fromLiveState ? " live state" : " preset"));
        makeCurrent(pedal(c.type, std::to_string(++key)));
        auto manual = std::make_shared<PedalPreset>();
        manual->setName("Clean", false);
        manual->deviceType = c.type;
        manual->number = 0;
        manual->isManualMode = true;
        const std::string line = std::string("preset ") + c.name + "|";
        const std::size_t from = heard.lines.size();
        if (c.fromLiveState) {
            current->putSlot(0, manual);
            DC::Events::publish<EventName::CurrentStateUpdate>(manager->eventBus, liveState(current));
        } else {
            DC::Events::publish<EventName::CurrentPresetUpdate>(
                manager->eventBus, DTO::CurrentPresetUpdatedDTO{current, manual, false, {}});
        }
        ASSERT_TRUE(main.pumpUntil(
            [&] {
                for (std::size_t i = from; i < heard.lines.size(); ++i)
                    if (heard.lines[i].rfind(line, 0) == 0)
                        return true;
                return false;
            },
            30s));
        EXPECT_EQ(manual->getName(), c.name);
    }
}

TEST_F(TopPanelCore, ACendralJQWithoutAPresetShowsNoNameAndNoBadge)
{
    makeCurrent(pedal(DC::CendralJQ, "J"));
    std::size_t at = push<EventName::CurrentPresetUpdate>({current, nullptr, false, {}}, "preset ||-1");
    EXPECT_EQ(heard.presets.at(at).engineColor, std::nullopt);
    // A live-state report with no slots: the badge is emptied, then the stand-in preset.
    const std::size_t from = heard.lines.size();
    at = push<EventName::CurrentStateUpdate>(liveState(current), "engine ");
    EXPECT_NE(heard.find("preset ||-1", at), std::string::npos);
    EXPECT_GE(at, from);
    // Its changed badge never reaches the strip.
    pushIgnored<EventName::PresetChangedBadgeUpdated>({true, current}, {"changed"});
}

TEST_F(TopPanelCore, ListsBadgesSelectionsAndConnections)
{
    makeCurrent(pedal(DC::Osmuth, "A"));
    push<EventName::PresetChangedBadgeUpdated>({true, current}, "changed");
    push<EventName::PresetSelection>({current, 12}, "index 12 " + std::to_string(static_cast<int>(DC::Osmuth)));
    current->connected = false;
    push<EventName::DeviceConnectionUpdated>({current}, "save off");
    // An empty device list clears, whatever the current pedal; a full one changes nothing.
    pushIgnored<EventName::DeviceListUpdate>({{{"A", current}}, {current}}, {"clear"});
    push<EventName::DeviceListUpdate>({{}, {}}, "clear");

    // Events of another pedal change nothing.
    auto other = pedal(DC::Tobb, "B");
    pushIgnored<EventName::PresetChangedBadgeUpdated>({false, other}, {"unchanged"});
    pushIgnored<EventName::PresetSelection>({other, 3}, {"index 3 " + std::to_string(static_cast<int>(DC::Tobb))});
    pushIgnored<EventName::CurrentPresetUpdate>({other, preset("X", DC::Tobb, 1), false, {}},
                                                {"preset X||1", "save on"});
    other->connected = true;
    pushIgnored<EventName::DeviceConnectionUpdated>({other}, {"save on"});
}

TEST_F(TopPanelCore, NoCurrentPedalAnyMoreClearsTheStripAndDisablesSave)
{
    makeCurrent(pedal(DC::Osmuth, "A"));
    push<EventName::CurrentPresetUpdate>({current, preset("Lead", DC::Osmuth, 3), false, {}}, "save on");
    const std::size_t from = heard.lines.size();
    manager->removeDeviceFromList(current, nullptr);
    const std::size_t cleared = waitFor("clear", from);
    waitFor("save off", cleared);
    EXPECT_FALSE(interactor.model().currentPreset);
}

// A live-state report after an undo or a redo: the slot's record may still
// carry the engine of the step before (the preset list gives it the live one
// from the same report, perhaps after the strip). The badge the strip shows
// last is the engine the pedal plays; the slot's record is left as it was.
TEST_F(TopPanelCore, ALiveStateShowsTheEngineThePedalPlaysOverTheSlotsOwn)
{
    makeCurrent(pedal(DC::Parrow, "P"));
    const std::int32_t pattern = 11;
    const std::int32_t reverse = 0;
    auto slot = std::make_shared<PedalPreset>();
    slot->setName("Slot 0", false);
    slot->deviceType = DC::Parrow;
    slot->number = 0;
    slot->engine = pattern;
    current->putSlot(0, slot);
    current->getCurrentStatePtr()->mCurrentPresetNumber = 0;
    current->getCurrentStatePtr()->setParameterValue("19", reverse, false);
    ASSERT_EQ(current->getCurrentStateIDs().at("19"), reverse);

    const std::string played = Engine::getEngine(reverse, DC::Parrow).letter;
    ASSERT_NE(played, Engine::getEngine(pattern, DC::Parrow).letter);
    const std::size_t at = push<EventName::CurrentStateUpdate>(liveState(current), "preset Slot 0|" + played + "|0");
    // Nothing after it gives the badge another engine.
    for (std::size_t i = at; i < heard.lines.size(); ++i)
        EXPECT_TRUE(heard.lines[i].rfind("engine ", 0) != 0 || heard.lines[i] == "engine " + played) << heard.lines[i];
    EXPECT_EQ(slot->engine, pattern);
}
