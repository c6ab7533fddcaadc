// The central panel's core: the events it follows, addressed by the pedal's
// place in the list; the drops; the control-change path on stepped passes;
// and its close.

#include "CentralPanelRig.h"

#include "BackupRecord/Backup.h"
#include "DataManager/PresetList/PresetList.h"
#include "Editor/EditorFactoryStrategies.h"
#include "Models/DCPreset.h"
#include "Models/PresetOperations.h"
#include "Utils/ThreadPool.h"

#include "Core/6-Engine/Editor/EditorModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace CentralPanelTest;
using DC::Events::EventName;

// Twice the value towards the device, half towards the control.
class Doubling : public IValueMappingStrategy {
public:
    std::int32_t mapToControlValue(std::int32_t, std::int32_t value) const override { return value / 2; }
    std::int32_t mapToDeviceValue(std::int32_t, std::int32_t value) const override { return value * 2; }
    std::pair<std::int32_t, std::int32_t> getRange(std::int32_t) const override { return {0, 255}; }
    bool appliesTo(const std::string&, std::int32_t) const override { return true; }
};

// An editor model with one doubling control under `name`.
std::shared_ptr<Editor::EditorModel> editorWith(const std::string& name)
{
    auto knob = EditorTest::control(name);
    auto model = EditorTest::modelWith("editor", {knob}, {name});
    for (auto& [key, controls] : model->getControlList())
        for (auto& control : controls)
            control->setMappingStrategy(std::make_shared<Doubling>());
    return model;
}

// Every event the panel follows, by the pedal's place in the list.
TEST(CentralPedalPanelEvents, FollowsEachPedalByItsPlace)
{
    Rig rig;
    auto pedals = rig.add({{DC::Ruvenna, "virtual", false, true},
                           {DC::Osmuth, "old", true, false, true},
                           {DC::Parrow, "hardware", true}});
    const auto& hardware = pedals[2];
    // The pedal that needs an update is not shown; the one after it moves up.
    EXPECT_TRUE(rig.output.has("list:virtual,hardware"));
    EXPECT_EQ(rig.presenter->indexOf(pedals[1]), -1);

    SCOPED_TRACE("events of the hardware pedal go to index 1");
    rig.manager().setCurrentDevice(hardware);
    rig.pushState(hardware, {{"3", 40}});
    DTO::EventDisplayDTO display;
    display.device = hardware;
    display.text = "DELAY";
    rig.push<EventName::DisplayUpdate>(display);
    rig.pushParameter(hardware, "Mix", 9);
    DTO::InterfaceInformationUpdatedDTO leds;
    leds.device = hardware;
    leds.values = {{"C_LED", 1}};
    rig.push<EventName::InterfaceInformationUpdate>(leds);
    // Nothing of the pedal that is not shown reaches the view.
    rig.pushState(pedals[1], {{"Gain", 3}});
    ASSERT_TRUE(rig.flush());
    for (const char* line :
         {"current:1", "connected:1", "state:1:3=40", "display:1:DELAY", "param:1:Mix=9:sel", "interface:1:C_LED=1"})
        EXPECT_TRUE(rig.output.has(line)) << line;
    EXPECT_FALSE(rig.output.hasPrefix("state:-1"));
    EXPECT_FALSE(rig.output.has("state:0:Gain=3"));
}

TEST(CentralPedalPanelEvents, LedBlinksOfAPedalGoToItsPlace)
{
    Rig rig;
    // The blinker is the pedal's own; the panel hooks it up when the list comes.
    auto virtualPedal = std::make_shared<Pedal>(DC::Ruvenna);
    virtualPedal->setSharedPtr(virtualPedal);
    virtualPedal->setName("virtual");
    virtualPedal->setSerialNumber("virtual");
    virtualPedal->mIsVirtual = true;
    virtualPedal->mCreationDate = 1;
    auto hardware = std::make_shared<Pedal>(DC::Parrow);
    hardware->setSharedPtr(hardware);
    hardware->setName("hardware");
    hardware->setSerialNumber("hardware");
    hardware->connected = true;
    hardware->mCreationDate = 2;
    hardware->mLEDBlincker = std::make_shared<LEDBlincker>(DC::Parrow);
    rig.devices = {virtualPedal, hardware};
    rig.manager().addDeviceToList("virtual", virtualPedal);
    rig.manager().addDeviceToList("hardware", hardware);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.output.hasPrefix("param:1:C_LED="); }));
    EXPECT_TRUE(hardware->mLEDBlincker->isStateSwitcherSet());
    for (const auto& line : rig.output.taken()) {
        if (line.rfind("param:", 0) == 0) {
            EXPECT_EQ(line.find(":sel"), std::string::npos) << line;
        }
    }
    hardware->mLEDBlincker->stopBlinckerTread();
}

// A blinker whose phases the test opens one at a time: each wait holds the
// blink thread until it is opened.
struct GatedBlinker {
    explicit GatedBlinker(DC::DeviceType type) : blinker(std::make_shared<LEDBlincker>(type))
    {
        blinker->setWaitForTesting([this](std::chrono::milliseconds) {
            std::unique_lock lock(mutex);
            ++waits;
            changed.notify_all();
            changed.wait(lock, [this] { return ended || opened >= waits; });
        });
    }
    ~GatedBlinker()
    {
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        changed.notify_all();
        blinker->stopBlinckerTread();
    }
    // Lets the thread hand out the next state and waits until it waits again.
    bool step()
    {
        std::unique_lock lock(mutex);
        const int next = ++opened + 1;
        changed.notify_all();
        return changed.wait_for(lock, 10s, [&] { return waits >= next; });
    }
    bool waiting(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return waits >= count; });
    }

    std::shared_ptr<LEDBlincker> blinker;
    std::mutex mutex;
    std::condition_variable changed;
    int waits = 0, opened = 0;
    bool ended = false;
};

// A lamp of a pedal the view does not show blinks without posting to the
// main thread; its newest state is shown as soon as the pedal comes into sight.
TEST(CentralPedalPanelEvents, ALampOutOfSightPostsNothingAndShowsItsStateInSight)
{
    Rig rig;
    GatedBlinker shownLamp(DC::Parrow), hiddenLamp(DC::Parrow);
    std::vector<std::shared_ptr<Pedal>> pedals;
    for (const auto* name : {"shown", "hidden"}) {
        auto pedal = std::make_shared<Pedal>(DC::Parrow);
        pedal->setSharedPtr(pedal);
        pedal->setName(name);
        pedal->setSerialNumber(name);
        pedal->connected = true;
        pedal->mCreationDate = static_cast<std::int64_t>(pedals.size()) + 1;
        pedal->mLEDBlincker = (pedals.empty() ? shownLamp : hiddenLamp).blinker;
        pedals.push_back(pedal);
        rig.devices.push_back(pedal);
    }
    for (const auto& pedal : pedals)
        rig.manager().addDeviceToList(pedal->getName(), pedal);
    // Until the view says, every pedal is in sight: both first states arrive.
    // So does the state the first pedal announces from a queue of its own as
    // it becomes current; until it has come, it may reach the main thread
    // after any flush below.
    ASSERT_TRUE(rig.pumpUntil([&] {
        return rig.output.has("param:0:C_LED=0") && rig.output.has("param:1:C_LED=0") &&
               rig.output.hasPrefix("state:0:");
    }));
    ASSERT_TRUE(shownLamp.waiting(1) && hiddenLamp.waiting(1));

    rig.presenter->pedalsInSight({0});
    ASSERT_TRUE(rig.flush());
    rig.output.clear();
    // On, off, on: nothing is posted for the pedal out of sight.
    for (int blink = 0; blink < 3; ++blink)
        ASSERT_TRUE(hiddenLamp.step());
    EXPECT_EQ(rig.main.pending(), 0u);
    // The one in sight still blinks on the main thread.
    ASSERT_TRUE(shownLamp.step());
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.output.has("param:0:C_LED=8"); }));
    ASSERT_TRUE(rig.flush());
    EXPECT_FALSE(rig.output.hasPrefix("param:1:"));

    // In sight again: its newest state at once, without waiting for a blink.
    rig.output.clear();
    rig.presenter->pedalsInSight({0, 1});
    EXPECT_EQ(rig.output.taken(), std::vector<std::string>{"param:1:C_LED=8"});
    // Told again, nothing kept is shown twice; the next blink is posted as before.
    rig.presenter->pedalsInSight({1, 0});
    EXPECT_EQ(rig.output.taken().size(), 1u);
    ASSERT_TRUE(hiddenLamp.step());
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.output.has("param:1:C_LED=0"); }));
    rig.interactor->close();
}

TEST(CentralPedalPanelClose, TheOutputThreadIsAnEngineThreadUntilTheClose)
{
    const auto listed = [] {
        const auto running = DC::ThreadFactory::runningEngineThreads();
        return std::count(running.begin(), running.end(), "central-output");
    };
    Rig rig;
    EXPECT_EQ(listed(), 1);
    rig.interactor->close();
    EXPECT_EQ(listed(), 0);
}

TEST(CentralPedalPanelEvents, StyleSingleFollowsOnlyTheCurrentPedalsStates)
{
    Rig rig;
    auto pedals = rig.add({{DC::Ruvenna, "current"}, {DC::Osmuth, "other"}});
    rig.presenter->singlePresentationStyleClick();
    EXPECT_TRUE(rig.output.has("style:0"));
    rig.pushState(pedals[1], {{"Gain", 1}});
    DTO::EventDisplayDTO display;
    display.device = pedals[1];
    display.text = "HIDDEN";
    rig.push<EventName::DisplayUpdate>(display);
    rig.pushParameter(pedals[1], "Gain", 2);
    ASSERT_TRUE(rig.flush());
    EXPECT_FALSE(rig.output.has("state:1:Gain=1"));
    EXPECT_FALSE(rig.output.has("display:1:HIDDEN"));
    // A single parameter of the other pedal still arrives, as selected.
    EXPECT_TRUE(rig.output.has("param:1:Gain=2:sel"));

    rig.presenter->multiPresentationStyleClick();
    rig.pushState(pedals[1], {{"Gain", 3}});
    ASSERT_TRUE(rig.flush());
    EXPECT_TRUE(rig.output.has("style:1"));
    EXPECT_TRUE(rig.output.has("state:1:Gain=3"));
}

TEST(CentralPedalPanelEvents, JqStatesShowTheActiveChannel)
{
    struct Case {
        std::map<std::string, std::int32_t> state;
        std::string shown;
    };
    const std::vector<Case> cases{
        {{{"active channel", 1}, {"[1]Mix", 40}, {"[2]Mix", 10}, {"[2]type", 3}, {"[2]state", 0}},
         "state:0:Mix=40,_type=3,active channel=1"},
        {{{"active channel", 1}, {"[1]Mix", 40}, {"[2]Mix", 10}, {"[2]type", 3}, {"[2]state", 1}},
         "state:0:Mix=40,active channel=1"},
        {{{"active channel", 2}, {"[1]type", 5}, {"[1]state", 1}, {"[2]Mix", 7}},
         "state:0:Mix=7,_type=5,active channel=2"},
    };
    for (const auto& c : cases) {
        Rig rig;
        auto pedals = rig.add({{DC::CendralJQ, "jq"}});
        rig.pushState(pedals[0], c.state);
        ASSERT_TRUE(rig.flush());
        EXPECT_TRUE(rig.output.has(c.shown)) << c.shown;
    }
}

TEST(CentralPedalPanelEvents, SingleParametersP1P2AndActiveControls)
{
    Rig rig;
    auto pedals = rig.add({{DC::Osmuth, "osmuth"}, {DC::CendralJQ, "jq"}});
    const auto& jq = pedals[1];

    // Before any JQ live state there is no channel: no P1/P2 captions.
    DTO::Param12UpdatedDTO captions;
    captions.device = jq;
    captions.names = {"[1]Mix", "[1]Time", "[2]Mix", ""};
    rig.push<EventName::Param12Updated>(captions);
    ASSERT_TRUE(rig.flush());
    EXPECT_FALSE(rig.output.hasPrefix("p12:"));

    rig.pushParameter(pedals[0], "Cab", 7);
    rig.pushState(jq, {{"active channel", 1}});
    rig.pushParameter(jq, "[2]Param1", 5);
    rig.pushParameter(jq, "[2]Mix", 6);
    rig.push<EventName::Param12Updated>(captions);
    ASSERT_TRUE(rig.flush());
    EXPECT_TRUE(rig.output.has("param:0:Cab=1:sel"));
    EXPECT_FALSE(rig.output.hasPrefix("param:1:Param1"));
    EXPECT_TRUE(rig.output.has("param:1:Mix=6:sel"));
    EXPECT_TRUE(rig.output.has("p12:1:|Mix|Time"));

    // 502 counts for the current pedal by serial number...
    rig.push<EventName::ActiveControlUpdated>(DTO::ActiveControlDTO{"Gain", 4, DC::Osmuth, "osmuth"});
    rig.push<EventName::ActiveControlUpdated>(DTO::ActiveControlDTO{"Gain", 5, DC::Osmuth, "another"});
    ASSERT_TRUE(rig.flush());
    EXPECT_TRUE(rig.output.has("active:Gain=4"));
    EXPECT_FALSE(rig.output.has("active:Gain=5"));
}

TEST(CentralPedalPanelEvents, ActiveControlOfAPedalWithoutSerialCountsByModel)
{
    Rig rig;
    rig.add({{DC::Parrow, "virtual parrow", false, true}});
    rig.push<EventName::ActiveControlUpdated>(DTO::ActiveControlDTO{"3", 8, DC::Parrow, "elsewhere"});
    rig.push<EventName::ActiveControlUpdated>(DTO::ActiveControlDTO{"3", 9, DC::Tessaly, ""});
    ASSERT_TRUE(rig.flush());
    EXPECT_TRUE(rig.output.has("active:3=8"));
    EXPECT_FALSE(rig.output.has("active:3=9"));
}

// ---- drops ------------------------------------------------------------------

struct FocusRecorder {
    explicit FocusRecorder(DC::Events::EventBus& bus)
    {
        subscription = DC::Events::subscribeMessages(
            bus, {EventName::LRPanelGotFocus, EventName::DropBackupOnPedalEvent, EventName::DropPresetOnPedal},
            [this](const DC::Events::Message& event) {
                std::lock_guard lock(mutex);
                ids.push_back(event.id());
                if (event.id() == static_cast<int>(EventName::LRPanelGotFocus))
                    focus = event.record<EventName::LRPanelGotFocus>();
                if (event.id() == static_cast<int>(EventName::DropPresetOnPedal))
                    dropped = event.record<EventName::DropPresetOnPedal>().preset;
            },
            DC::Events::Delivery::MainThread);
    }
    std::vector<int> taken()
    {
        std::lock_guard lock(mutex);
        return ids;
    }
    std::mutex mutex;
    std::vector<int> ids;
    DTO::LRGotFocusDTO focus;
    std::shared_ptr<Preset> dropped;
    DC::Events::Subscription subscription;
};

std::shared_ptr<Preset> libraryPreset(const DC::BaseDevice& device)
{
    auto preset = device.getCurrentStatePtr()->currentPresetCopyWithUUID()->copy();
    preset->setNumber(-1, true);
    preset->source = PresetSource::LIBRARY;
    preset->deviceType = device.deviceType();
    return preset;
}

TEST(CentralPedalPanelDrops, LibraryPresetFillsTheCurrentSlot)
{
    Rig rig;
    FocusRecorder events(rig.bus());
    auto parrow = rig.add({{DC::Parrow, "parrow"}})[0];
    DeviceTest::fillSlots(*parrow, 20);
    parrow->getCurrentStatePtr()->setCurrentPreset(DeviceTest::slotOf(*parrow, 12), Source::DEVICE);
    parrow->getCurrentStatePtr()->mCurrentPresetNumber = 12;
    const auto dragged = libraryPreset(*parrow);
    rig.data->setDraggedPresets({dragged});

    rig.interactor->drop();
    ASSERT_TRUE(rig.pumpUntil([&] { return !events.taken().empty(); }));
    ASSERT_TRUE(rig.flush());
    EXPECT_EQ(events.taken(), std::vector<int>{303});
    EXPECT_EQ(events.focus.panel, "left");
    EXPECT_EQ(events.focus.index, -1);
    EXPECT_NE(events.focus.nodeId, PresetOps::uuid(*dragged));
    const auto slot = parrow->getPresetList().at(12);
    EXPECT_EQ(PresetOps::uuid(*slot), events.focus.nodeId);
    EXPECT_EQ(PresetOps::number(*slot), 12);
    EXPECT_EQ(PresetOps::uuid(*parrow->getCurrentStatePtr()->currentPresetCopyWithUUID()), events.focus.nodeId);
    EXPECT_TRUE(parrow->isChanged());
    EXPECT_TRUE(rig.data->getDraggedPresets().empty());
}

// A pedal always has a current preset here; one on no slot takes the preset itself.
TEST(CentralPedalPanelDrops, WithoutACurrentSlotThePresetItselfIsLoaded)
{
    Rig rig;
    FocusRecorder events(rig.bus());
    auto parrow = rig.add({{DC::Parrow, "parrow"}})[0];
    const auto dragged = libraryPreset(*parrow);
    // No slot first, then the preset, as the pedal reports them: the state's
    // copy gives its preset the slot number it holds (0 until then), and the
    // device's own announcement of becoming current may take that copy at
    // any moment here.
    parrow->getCurrentStatePtr()->mCurrentPresetNumber = -1;
    parrow->getCurrentStatePtr()->setCurrentPreset(dragged->copy(), Source::DEVICE);
    rig.data->setDraggedPresets({dragged});
    rig.interactor->drop();
    ASSERT_TRUE(rig.pumpUntil([&] { return !events.taken().empty(); }));
    EXPECT_EQ(events.focus.nodeId, PresetOps::uuid(*dragged));
}

TEST(CentralPedalPanelDrops, ReservedSlotsOfCompactModelsTakeNothing)
{
    for (int reserved : {127, 255}) {
        Rig rig;
        FocusRecorder events(rig.bus());
        auto osmuth = rig.add({{DC::Osmuth, "osmuth"}})[0];
        osmuth->getCurrentStatePtr()->setCurrentPreset(DeviceTest::slotOf(*osmuth, reserved), Source::DEVICE);
        osmuth->getCurrentStatePtr()->mCurrentPresetNumber = reserved;
        const auto before = PresetOps::uuid(*osmuth->getCurrentStatePtr()->currentPresetCopyWithUUID());
        rig.data->setDraggedPresets({libraryPreset(*osmuth)});
        rig.interactor->drop();
        ASSERT_TRUE(rig.flush());
        EXPECT_TRUE(events.taken().empty()) << reserved;
        EXPECT_EQ(PresetOps::uuid(*osmuth->getCurrentStatePtr()->currentPresetCopyWithUUID()), before);
        EXPECT_TRUE(rig.data->getDraggedPresets().empty());
    }
}

TEST(CentralPedalPanelDrops, PedalSlotPresetGoesToThePresetList)
{
    Rig rig;
    FocusRecorder events(rig.bus());
    auto osmuth = rig.add({{DC::Osmuth, "osmuth"}})[0];
    auto slotPreset = libraryPreset(*osmuth);
    slotPreset->setNumber(4, true);
    slotPreset->source = PresetSource::UNDEFINED;
    rig.data->setDraggedPresets({slotPreset});
    rig.interactor->drop();
    ASSERT_TRUE(rig.pumpUntil([&] { return !events.taken().empty(); }));
    EXPECT_EQ(events.taken(), std::vector<int>{305});
    EXPECT_EQ(events.dropped, slotPreset);
}

TEST(CentralPedalPanelDrops, BackupGoesToTheLibraryOnlyForAConnectedPedal)
{
    struct Case {
        DC::DeviceType backupModel;
        bool connected;
        bool published;
    };
    for (const auto& c :
         std::vector<Case>{{DC::Tobb, true, false}, {DC::Osmuth, false, false}, {DC::Osmuth, true, true}}) {
        Rig rig;
        FocusRecorder events(rig.bus());
        rig.add({{DC::Osmuth, "osmuth", c.connected}});
        auto backup = std::make_shared<Backup>("backup", "");
        backup->deviceType = c.backupModel;
        rig.data->setDraggedBackup(std::make_shared<PresetList::BackupNode>(backup));
        rig.interactor->drop();
        ASSERT_TRUE(rig.flush());
        EXPECT_EQ(events.taken() == std::vector<int>{304}, c.published) << c.backupModel << c.connected;
        // The dragged backup stays for the library.
        EXPECT_TRUE(rig.data->getDraggedBackup());
    }
}

// ---- control changes ----------------------------------------------------------

std::vector<std::string> writes(const std::shared_ptr<Pedal>& pedal, const std::string& name)
{
    std::vector<std::string> found;
    for (const auto& call : pedal->takeCalls())
        if (call.rfind("hw:" + name + "=", 0) == 0)
            found.push_back(call);
    return found;
}

TEST(CentralPedalPanelChanges, CoalescesPerPassAndWritesToTheNamedPedal)
{
    Rig rig;
    auto pedals = rig.add({{DC::Ruvenna, "a"}, {DC::Nimbrel, "b"}});
    const auto& a = pedals[0];
    const auto& b = pedals[1];
    a->takeCalls();
    b->takeCalls();
    for (int value : {10, 20, 30})
        rig.interactor->sendParameterChange("Mix", value, "a");
    // B is not current; its change is still B's.
    rig.interactor->sendParameterChange("Mix", 44, "b");
    ASSERT_TRUE(rig.sleeper->pass());
    EXPECT_EQ(writes(a, "Mix"), std::vector<std::string>{"hw:Mix=30"});
    EXPECT_EQ(writes(b, "Mix"), std::vector<std::string>{"hw:Mix=44"});
    EXPECT_EQ(b->getActiveControl(), "Mix");
    ASSERT_TRUE(rig.sleeper->pass());
    EXPECT_TRUE(writes(a, "Mix").empty());

    // A pedal gone from the list drops its changes; an unknown one has none.
    rig.interactor->sendParameterChange("Mix", 50, "b");
    rig.manager().removeDeviceFromList(b, a);
    rig.interactor->sendParameterChange("Mix", 60, "nobody");
    EXPECT_EQ(rig.interactor->pendingChanges().count("nobody"), 0u);
    ASSERT_TRUE(rig.sleeper->pass());
    EXPECT_TRUE(writes(b, "Mix").empty());
}

TEST(CentralPedalPanelChanges, Parameter19WaitsForRest)
{
    Rig rig;
    auto pedal = rig.add({{DC::Ruvenna, "a"}})[0];
    pedal->takeCalls();
    rig.interactor->sendParameterChange("19", 3, "a");
    ASSERT_TRUE(rig.sleeper->pass());
    ASSERT_TRUE(rig.sleeper->waitWaits(1));
    rig.interactor->sendParameterChange("19", 5, "a");
    ASSERT_TRUE(rig.sleeper->pass());
    // The newer value's wait has begun: the older one gave up without writing.
    ASSERT_TRUE(rig.sleeper->waitWaits(2));
    EXPECT_TRUE(writes(pedal, "19").empty());
    rig.sleeper->expire();
    std::vector<std::string> written;
    ASSERT_TRUE(rig.pumpUntil([&] {
        for (auto& call : writes(pedal, "19"))
            written.push_back(call);
        return !written.empty();
    }));
    EXPECT_EQ(written, std::vector<std::string>{"hw:19=5"});
}

// Two pedals' effect types within one wait: each pedal gets its own value,
// and a newer value of one pedal does not cancel the other's.
TEST(CentralPedalPanelChanges, Parameter19RestsPerPedal)
{
    Rig rig;
    auto pedals = rig.add({{DC::Parrow, "a"}, {DC::Parrow, "b"}});
    const auto& a = pedals[0];
    const auto& b = pedals[1];
    a->takeCalls();
    b->takeCalls();
    rig.interactor->sendParameterChange("19", 3, "a");
    ASSERT_TRUE(rig.sleeper->pass());
    ASSERT_TRUE(rig.sleeper->waitWaits(1));
    rig.interactor->sendParameterChange("19", 9, "b");
    ASSERT_TRUE(rig.sleeper->pass());
    std::vector<std::string> toA;
    std::vector<std::string> toB;
    const auto collect = [&] {
        for (auto& call : writes(a, "19"))
            toA.push_back(call);
        for (auto& call : writes(b, "19"))
            toB.push_back(call);
    };
    // A's wait runs out first, then B's.
    rig.sleeper->expire();
    ASSERT_TRUE(rig.pumpUntil([&] {
        collect();
        return !toA.empty();
    }));
    ASSERT_TRUE(rig.sleeper->waitWaits(2));
    rig.sleeper->expire();
    ASSERT_TRUE(rig.pumpUntil([&] {
        collect();
        return !toB.empty();
    }));
    EXPECT_EQ(toA, std::vector<std::string>{"hw:19=3"});
    EXPECT_EQ(toB, std::vector<std::string>{"hw:19=9"});
}

TEST(CentralPedalPanelChanges, ModelRules)
{
    Rig rig;
    auto pedals = rig.add({{DC::Osmuth, "osmuth"}, {DC::Parrow, "parrow"}});
    // The cell is filed under the model's own identifier; the state reads it as "amp".
    ASSERT_TRUE(pedals[0]->getCurrentStatePtr()->setParameterValue("Amp", 2, false));
    ASSERT_EQ(pedals[0]->getCurrentStateIDs().at("amp"), 2);
    rig.interactor->sendParameterChange("Cab", 1, "osmuth");
    EXPECT_EQ(rig.interactor->pendingChanges()["osmuth"], (std::map<std::string, std::int32_t>{{"Cab", 7}}));
    // The incoming direction shows it as 1 again.
    rig.pushParameter(pedals[0], "Cab", 7);
    ASSERT_TRUE(rig.flush());
    EXPECT_TRUE(rig.output.has("param:0:Cab=1:sel"));
    ASSERT_TRUE(rig.sleeper->pass());

    // The first tap only starts the measure; the second gives the time.
    rig.interactor->sendParameterChange("TAP", 1, "parrow");
    EXPECT_TRUE(rig.interactor->pendingChanges().empty());
    rig.interactor->sendParameterChange("TAP", 1, "parrow");
    const auto pending = rig.interactor->pendingChanges()["parrow"];
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.begin()->first, "3");
    EXPECT_GE(pending.begin()->second, 0);
}

TEST(CentralPedalPanelChanges, JqNamesAndMapping)
{
    Rig rig;
    auto jq = rig.add({{DC::ParrowJQ, "jq"}})[0];
    // No channel yet: "[0]..." would name no parameter, so nothing is queued.
    rig.interactor->sendParameterChange("Mix", 10, "jq");
    EXPECT_TRUE(rig.interactor->pendingChanges().empty());

    // The list the pedal joined reaches the panel through the device
    // manager's own queue, which a loaded machine may run after the report:
    // the report is sent again until the panel has taken its channel.
    ASSERT_TRUE(rig.pumpUntil([&] {
        if (rig.interactor->activeChannel() == 2)
            return true;
        rig.pushState(jq, {{"active channel", 2}});
        rig.flush();
        return false;
    }));
    // Without an editor the names get the channel and the values stay.
    rig.interactor->sendParameterChange("Type", 3, "jq");
    rig.interactor->sendParameterChange("INFINITE", 1, "jq");
    rig.interactor->sendParameterChange("Mix", 10, "jq");
    EXPECT_EQ(rig.interactor->pendingChanges()["jq"],
              (std::map<std::string, std::int32_t>{{"INFINITE", 1}, {"[2]Mix", 10}, {"[2]TYPE", 3}}));
    ASSERT_TRUE(rig.sleeper->pass());

    // "filter" has no control of its own: the effect-qualified one maps it.
    jq->getCurrentStatePtr()->setParameterValue("[1]type", 4, false);
    rig.pushState(jq, {{"active channel", 1}});
    ASSERT_TRUE(rig.flush());
    const auto effect = CentralPedalPanelInterractor::getCurrentEffectNameForChannel(1, jq);
    ASSERT_FALSE(effect.empty());
    const auto qualified = "[1]" + effect + " filter";
    rig.interactor->setEditorModelSource([model = editorWith(qualified)](const std::string&) { return model; });
    rig.interactor->sendParameterChange("filter", 21, "jq");
    rig.interactor->sendParameterChange("Mix", 5, "jq");
    EXPECT_EQ(rig.interactor->pendingChanges()["jq"],
              (std::map<std::string, std::int32_t>{{qualified, 42}, {"[1]Mix", 5}}));
    // Towards the view the qualified name loses its effect word.
    rig.pushParameter(jq, qualified, 42);
    ASSERT_TRUE(rig.flush());
    EXPECT_TRUE(rig.output.has("param:0:filter=21:sel"));
}

TEST(CentralPedalPanelChanges, EffectNamesLeaveTheParrowJqNames)
{
    const auto remove = &CentralPedalPanelInterractor::removeEffectNameFromCentralPanelParamName;
    struct Case {
        std::string effect, name;
        DC::DeviceType type;
        std::string result;
    };
    for (const auto& c : std::vector<Case>{{"FILTER", "filter grit", DC::ParrowJQ, "grit"},
                                           {"Filter", "FILTER Filter", DC::ParrowJQ, "Filter"},
                                           {"FILTER", "FILTER Mix", DC::ParrowJQ, "FILTER Mix"},
                                           {"FILTER", "Mix", DC::ParrowJQ, "Mix"},
                                           {"FILTER", "FILTER grit", DC::CendralJQ, "FILTER grit"},
                                           {"", "xgrit", DC::ParrowJQ, "xgrit"}})
        EXPECT_EQ(remove(c.effect, c.name, c.type), c.result) << c.effect << "/" << c.name;
}

// ---- close --------------------------------------------------------------------

TEST(CentralPedalPanelClose, LeavesNoObserverAndNoBlinkReachesIt)
{
    Rig rig;
    auto hardware = std::make_shared<Pedal>(DC::Parrow);
    hardware->setSharedPtr(hardware);
    hardware->setName("hardware");
    hardware->setSerialNumber("hardware");
    hardware->connected = true;
    hardware->mLEDBlincker = std::make_shared<LEDBlincker>(DC::Parrow);
    rig.devices = {hardware};
    rig.manager().addDeviceToList("hardware", hardware);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.output.hasPrefix("param:0:C_LED="); }));

    rig.interactor->close();
    rig.output.clear();
    // Blinks posted before the close find no panel; the events reach nobody.
    rig.pushState(hardware, {{"3", 1}});
    rig.pushParameter(hardware, "3", 2);
    rig.manager().setCurrentDevice(nullptr);
    rig.manager().notifyDeviceListUpdated();
    ASSERT_TRUE(rig.flush());
    EXPECT_TRUE(rig.output.taken().empty());
    hardware->mLEDBlincker->stopBlinckerTread();
}

} // namespace
