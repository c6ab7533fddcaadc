#include "Controllers/PresetTopPanel/PresetTopPanelInterractor.h"
#include "Controllers/PresetTopPanel/PresetTopPanelPresenter.h"
#include "Core.h"
#include "Core/TestSupport/MainQueue.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        lines.push_back("preset " + preset.name + "|" + preset.engineTitle + "|" + std::to_string(preset.number));
        presets.push_back(preset);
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
    std::vector<std::string> lines;
    std::vector<TopPanelPresetDisplay> presets;
};

class TopPanelCore : public ::testing::Test {
protected:
    TopPanelCore()
        : manager(std::make_shared<DeviceManager>(DeviceManagerSettingsDefault())),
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

    // Publishes, and waits until the strip heard `count` more lines.
    template <EventName E>
    void push(DC::Events::RecordOf<E> record, std::size_t count = 1)
    {
        const std::size_t before = heard.lines.size();
        DC::Events::publish<E>(manager->eventBus, std::move(record));
        ASSERT_TRUE(main.pumpUntil([&] { return heard.lines.size() >= before + count; }, 30s));
    }
    // Publishes an event that must change nothing, then one that must, and
    // keeps only the second's lines.
    template <EventName E>
    void pushIgnored(DC::Events::RecordOf<E> record)
    {
        DC::Events::publish<E>(manager->eventBus, std::move(record));
        const std::size_t before = heard.lines.size();
        DC::Events::publish<EventName::SingleHistoryAdded>(manager->eventBus, DTO::SingleHistoryAddedDTO{current, {}});
        ASSERT_TRUE(main.pumpUntil([&] { return heard.lines.size() > before; }, 30s));
        EXPECT_EQ(heard.lines.back(), "history 3");
        EXPECT_EQ(heard.lines.size(), before + 1);
    }

    void makeCurrent(std::shared_ptr<Pedal> device)
    {
        current = device;
        manager->addDeviceToList(device->getKey(), device);
        manager->setCurrentDevice(device);
        ASSERT_EQ(manager->getCurrentDevice(), device);
        main.pumpUntil([&] { return main.pending() == 0; }, 30s);
        heard.lines.clear();
        heard.presets.clear();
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
        {0, -1, HistoryIndexMask::none},         {1, 0, HistoryIndexMask::none},
        {3, 0, HistoryIndexMask::nextOnly},      {3, 1, HistoryIndexMask::both},
        {3, 2, HistoryIndexMask::previousOnly},  {3, -1, HistoryIndexMask::previousOnly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetTopPanelInterractor::historyMask(c.count, c.selected), c.mask) << c.count << "," << c.selected;

    makeCurrent(pedal(DC::Osmuth, "A"));
    // The pedal's own reports may come in between: the history line is looked for.
    const auto heardHistory = [&] { return std::count(heard.lines.begin(), heard.lines.end(), "history 3"); };
    push<EventName::PedalHistoryUpdate>({current, nullptr, std::vector<PedalHistoryModel>(3)});
    ASSERT_TRUE(main.pumpUntil([&] { return heardHistory() == 1; }, 30s));
    push<EventName::SingleHistoryAdded>({current, {}});
    ASSERT_TRUE(main.pumpUntil([&] { return heardHistory() == 2; }, 30s));
}

TEST_F(TopPanelCore, NoCurrentPedalAnyMoreClearsTheStripAndDisablesSave)
{
    makeCurrent(pedal(DC::Osmuth, "A"));
    push<EventName::CurrentPresetUpdate>({current, preset("Lead", DC::Osmuth, 3), false, {}}, 2);
    manager->removeDeviceFromList(current, nullptr);
    ASSERT_TRUE(main.pumpUntil(
        [&] { return !heard.lines.empty() && heard.lines.back() == "save off"; }, 30s));
    EXPECT_NE(std::find(heard.lines.begin(), heard.lines.end(), "clear"), heard.lines.end());
    EXPECT_FALSE(interactor.model().currentPreset);
}
