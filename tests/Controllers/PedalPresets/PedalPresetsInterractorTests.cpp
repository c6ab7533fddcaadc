// The pedal preset list's core following the current pedal: events and
// the activation of a clicked slot.

#include "PedalPresetsRig.h"

#include <algorithm>

namespace {

using namespace PresetsTest;

// Index of the first equal line, or -1 when there is none. A caller comparing two positions must
// first rule out -1 for the earlier line, since -1 sorts before any real index.
std::ptrdiff_t position(const std::vector<std::string>& lines, const std::string& line)
{
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : found - lines.begin();
}

TEST(PedalPresetsEvents, ADeviceChangeResetsTheFilterThenReportsTheModel)
{
    Rig rig;
    auto device = rig.current(DC::Ruvenna, 5);
    // Gives the filter a pedal type and a search text, so that the empty values expected further
    // down prove a reset.
    rig.presenter->filterUpdated({DC::Ruvenna}, {});
    rig.presenter->searchTextChanged("Slot");
    rig.clear();

    // Another device than the current one: nothing.
    const auto other = Pedal::make(DC::Osmuth, 3);
    // The handler is called directly, not through the event bus, so the log can be read at once.
    // An empty log means the report was dropped because its device is not the current one.
    rig.interactor.deviceUpdatedSelector(DTO::CurrentDeviceChangedDTO{other});
    EXPECT_TRUE(rig.log().empty());

    device->mStorageState = DC::DeviceStorageState::LOADING;
    rig.interactor.deviceUpdatedSelector(DTO::CurrentDeviceChangedDTO{device});
    const auto lines = rig.log();
    const auto filter = position(lines, "filter:none:false");
    const auto model = position(lines, "model:5:300:loading");
    // Asserted before the order is compared: a missing filter line would be -1 and pass as
    // earlier. A missing model line fails the comparison by itself.
    ASSERT_GE(filter, 0) << testing::PrintToString(lines);
    EXPECT_LT(filter, model);
    EXPECT_TRUE(rig.presenter->getFilter()->getPedalTypes().empty());
    EXPECT_EQ(rig.presenter->getFilter()->getStringPattern(), "");
    EXPECT_GE(position(lines, "connected:true"), 0);

    // Loading after event 8 only while the device loads; after event 4 also before it loaded.
    struct Case {
        DC::DeviceStorageState state;
        bool byDeviceChange, loading;
    };
    // NOT_LOADED is the state that tells the two paths apart: a device change reports it as not
    // loading, a list report as loading. LOADED is not loading on either path.
    for (const Case c :
         {Case{DC::DeviceStorageState::NOT_LOADED, true, false}, Case{DC::DeviceStorageState::LOADED, true, false},
          Case{DC::DeviceStorageState::NOT_LOADED, false, true}, Case{DC::DeviceStorageState::LOADING, false, true},
          Case{DC::DeviceStorageState::LOADED, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        device->mStorageState = c.state;
        rig.clear();
        if (c.byDeviceChange) {
            rig.interactor.deviceUpdatedSelector(DTO::CurrentDeviceChangedDTO{device});
        } else {
            DTO::DevicePresetListUpdatedDTO list;
            list.device = device;
            list.presets = device->getPresetList();
            // The report carries the same state that was set on the device above, so the two
            // sources cannot disagree within a case.
            list.storageState = c.state;
            rig.interactor.presetListUpdateSelector(list);
        }
        EXPECT_TRUE(rig.logged(std::string("model:5:300") + (c.loading ? ":loading" : "")))
            << testing::PrintToString(rig.log());
    }
}

TEST(PedalPresetsEvents, NoDeviceLeftClearsTheList)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 3);
    rig.clear();
    // The list of pedals (event 0, now empty) and the current one (event 8, none) both clear it.
    rig.recorder.manager->removeDeviceFromList(device, nullptr);
    // Waits on the model and not on the log, so that both the device and its presets are known to
    // be gone before the log is checked.
    EXPECT_TRUE(rig.main.pumpUntil([&] { return !rig.interactor.getModel().device; }, kWait));
    EXPECT_TRUE(rig.interactor.getModel().presets.empty());
    EXPECT_TRUE(rig.logged("clear"));

    // Without this the "clear" already logged by the removal would satisfy the wait below. The
    // list is empty by now, and an empty pedal list still reports a clear.
    rig.clear();
    DC::Events::publish<EventName::DeviceListUpdate>(rig.bus(), DTO::DeviceListUpdatedDTO{});
    EXPECT_TRUE(rig.waitLogged("clear"));
}

TEST(PedalPresetsEvents, TheLiveEngineGoesIntoTheActiveSlot)
{
    struct Case {
        DC::DeviceType type;
        const char* parameter; // set in the live state; none: absent
        int value, expected;
    };
    for (const Case c :
         {Case{DC::Cendral, "19", 4, 4}, Case{DC::Ruvenna, "type", 2, 2}, Case{DC::Ruvenna, nullptr, 0, 0}}) {
        SCOPED_TRACE(c.parameter ? c.parameter : "absent");
        Rig rig;
        auto device = rig.current(c.type, 4);
        device->getCurrentStatePtr()->mCurrentPresetNumber = 2;
        // A value none of the cases expects, so the slot must really have been written, also in
        // the case that ends at 0.
        PresetOps::setEngine(*rig.slot(2), 9);
        if (c.parameter) {
            const auto id = device->getCurrentStatePtr()->identifierForKey(c.parameter);
            ASSERT_TRUE(id) << c.parameter;
            device->getCurrentStatePtr()->setParameterValue(*id, c.value, false);
        } else {
            // Points the engine selector at a name the live state has no parameter for. The slot
            // then gets 0 and does not keep its old 9.
            device->mInfo->engineSelector = "NoSuchParameter";
        }
        rig.clear();
        DTO::CurrentStateUpdatedDTO record;
        record.device = device;
        rig.interactor.currentStateUpdateSelector(record);
        EXPECT_EQ(PresetOps::engine(*rig.slot(2)), c.expected);
        EXPECT_TRUE(rig.logged("preset:2"));
    }
}

// The rows keep a state until they are given another: a slot whose work
// ended is handed over as idle, beside the slots still busy.
TEST(PedalPresetsEvents, SlotActivityKeepsTheDevicesEntryAndHandsEndedSlotsOverAsIdle)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 3);
    // Reports are merged into what is kept for the device. The next one names slot 1 alone, yet
    // slot 2 is still handed over as busy. Slot 1 goes out once as 0 and is then forgotten, which
    // is why the third line holds slot 2 alone.
    rig.interactor.presetStateUpdateSelector({device, {{1, PresetState::READING}, {2, PresetState::WRITING}}});
    EXPECT_TRUE(rig.logged("states:1=1,2=2,"));
    rig.interactor.presetStateUpdateSelector({device, {{1, PresetState::IDLE}}});
    EXPECT_TRUE(rig.logged("states:1=0,2=2,"));
    rig.interactor.presetStateUpdateSelector({device, {{2, PresetState::IDLE}}});
    EXPECT_TRUE(rig.logged("states:2=0,"));
    rig.interactor.presetStateUpdateSelector({device, {{1, PresetState::WRITING}}});
    EXPECT_TRUE(rig.logged("states:1=2,")) << "a slot that ended stays out of later reports";
}

TEST(PedalPresetsEvents, PanelFocusAndDropAcceptance)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 3);
    rig.clear();
    // Focus on the left panel takes the selection away from this list, while focus on the right
    // one selects the row given by its index, here 2.
    DC::Events::publish<EventName::LRPanelGotFocus>(rig.bus(), DTO::LRGotFocusDTO{"left", 4, ""});
    EXPECT_TRUE(rig.waitLogged("selected:false"));
    DC::Events::publish<EventName::LRPanelGotFocus>(rig.bus(), DTO::LRGotFocusDTO{"right", 2, ""});
    EXPECT_TRUE(rig.waitLogged("row:2"));

    struct Case {
        const char* what;
        bool folders, backup, connected;
        DC::DeviceType draggedType;
        bool accepted;
    };
    // The first case is the accepted one, and each of the others changes a single condition of it,
    // so a refusal can be put down to that condition.
    for (const Case c : {Case{"presets of the pedal's model", false, false, true, DC::Osmuth, true},
                         Case{"a folder", true, false, true, DC::Osmuth, false},
                         Case{"a backup", false, true, true, DC::Osmuth, false},
                         Case{"a disconnected pedal", false, false, false, DC::Osmuth, false},
                         Case{"another model", false, false, true, DC::Cendral, false}}) {
        SCOPED_TRACE(c.what);
        device->connected = c.connected;
        auto preset = libraryPreset(*device, "Dragged");
        PresetOps::setDeviceType(*preset, c.draggedType);
        // Filled before the event is published: the event carries the folder and backup flags,
        // while the preset's model is read from this store.
        rig.dragged() = {preset};
        // Several cases in a row expect "drop:false", so a line left from the case before would
        // end the wait too early.
        rig.clear();
        DC::Events::publish<EventName::DragSessionStarted>(rig.bus(), DTO::DragSessionDTO{c.folders, c.backup});
        EXPECT_TRUE(rig.waitLogged(c.accepted ? "drop:true" : "drop:false"));
    }
    rig.clear();
    DC::Events::publish<EventName::DragSessionEnded>(rig.bus(), DTO::DragSessionDTO{});
    EXPECT_TRUE(rig.waitLogged("drop:false"));
}

TEST(PedalPresetsActivation, ChangedSlotsLoadLocallyAndTheOthersOnThePedal)
{
    struct Case {
        DC::DeviceType type;
        int row;
        bool changed;
        std::string call;
        const char* lit; // the LED set to 8, the others 0; none: no LED set
    };
    // The two Ruvenna cases differ in the changed flag alone: set, the slot's content is loaded
    // locally; unset, the pedal is told to select slot 1. The Cendral and Parrow slots are
    // unchanged and still load locally, and the same row 4 lights a different LED on the two
    // models.
    for (const Case& c :
         {Case{DC::Ruvenna, 1, true, "load:Slot 1", nullptr}, Case{DC::Ruvenna, 1, false, "select:1", nullptr},
          Case{DC::Cendral, 4, false, "load:Slot 4", "B_LED"}, Case{DC::Parrow, 4, false, "load:Slot 4", "A_LED"}}) {
        SCOPED_TRACE(c.call);
        Rig rig;
        auto device = rig.current(c.type, 6);
        if (c.changed)
            device->getPresetList().at(static_cast<std::uint16_t>(c.row))->setIsChanged(true, "test");
        // Any control other than "none" will do: the check at the end of the loop shows that
        // activation let go of it.
        device->setActiveControl("Mix");
        rig.clear();
        rig.interactor.activatePreset(c.row);
        EXPECT_TRUE(device->called(c.call)) << testing::PrintToString(device->takeAsked());
        const auto state = device->getCurrentStatePtr();
        EXPECT_EQ(state->mCurrentPresetNumber.load(), c.row);
        EXPECT_EQ(state->loadedPresetOrigin.load(), 0);
        EXPECT_EQ(state->getSourcePresetId(), PresetOps::uuid(*rig.slot(c.row)));
        if (c.lit)
            for (const char* led : {"A_LED", "B_LED", "C_LED"}) {
                const auto values = state->getCurrentStateIDMap();
                std::string id(led);
                // The state map is keyed by lower-case identifiers, so "A_LED" is looked up as
                // "a_led". Taking unsigned char keeps the argument within the range std::tolower
                // accepts.
                std::transform(id.begin(), id.end(), id.begin(), [](unsigned char ch) { return std::tolower(ch); });
                const auto found = values.find(id);
                ASSERT_NE(found, values.end()) << led;
                EXPECT_EQ(found->second, std::string(led) == c.lit ? 8 : 0) << led;
            }
        const auto focus = rig.publishedOf<EventName::LRPanelGotFocus>(1);
        ASSERT_EQ(focus.size(), 1u);
        EXPECT_EQ(focus[0].panel, "right");
        EXPECT_EQ(focus[0].index, c.row);
        EXPECT_EQ(device->getActiveControl(), "none");
    }
}

TEST(PedalPresetsActivation, ASlotTheDeviceNoLongerHoldsLoadsNothing)
{
    Rig rig;
    auto device = rig.current(DC::Ruvenna, 3);
    // Erases slot 1 from a copy and assigns the copy back, so the device lacks a slot the
    // interactor was given earlier.
    auto slots = device->getPresetList();
    slots.erase(1);
    device->mPresetList.assign(slots);
    device->getCurrentStatePtr()->mCurrentPresetNumber = 0;
    rig.interactor.activatePreset(1);
    EXPECT_FALSE(device->called("select:1"));
    EXPECT_EQ(device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 0);
    // Activation still moves the focus and releases the active control. It is the load and the
    // change of the current preset number that are left out.
    EXPECT_EQ(rig.publishedOf<EventName::LRPanelGotFocus>(1).size(), 1u);
    EXPECT_EQ(device->getActiveControl(), "none");
}

} // namespace
