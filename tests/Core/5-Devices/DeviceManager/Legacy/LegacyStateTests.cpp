#include "LegacyRig.h"

#include "DeviceManager/Device/ParameterList.h"
#include "ParameterTables/TimeMappings.h"
#include "Parsers/JSON_Parser.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

using namespace LegacyTest;

namespace {

std::int32_t valueOf(const DC::LegacyPedal& pedal, const std::string& id)
{
    const auto cell = pedal.getCurrentStatePtr()->getParameterValue(id);
    return cell ? cell->load() : -1000;
}

TEST(LegacyPedal, ParameterListCopiesShareTheirCells)
{
    LegacyRig rig("Parrow");
    const auto state = rig.pedal->getCurrentStatePtr();
    // Preset documents name the engine selector "effect_type".
    ASSERT_TRUE(state->setParametersByPresetParams({{"effect_type", 4}}));
    EXPECT_EQ(valueOf(*rig.pedal, "19"), 4);

    ParameterList list(JSON_Parser::getMockParametersStructFor(DC::Parrow));
    list.addPresetId("effect_type", "19");
    const ParameterList copy = list;
    ParameterList assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.setValueByPrestId("effect_type", 9));
    EXPECT_EQ(list.getValueById("19")->load(), 9);
    EXPECT_EQ(copy.getValueById("19")->load(), 9);
    EXPECT_FALSE(list.setValueById("19", 9)); // already held
}

TEST(LegacyPedal, InitialDataIsLoadedOncePerConnection)
{
    LegacyRig rig("Cendral");
    rig.pedal->loadInitialDataIfNeed();
    ASSERT_TRUE(rig.waitForFrames({0x2C}));
    rig.pedal->loadInitialDataIfNeed();
    // Anything sent after the second call has passed it on the wire.
    rig.pedal->loadPreset(1);
    ASSERT_TRUE(rig.waitForFrames({0x63, 0x00, 0x01}));
    EXPECT_EQ(rig.sim->editorModeRequests(), 1);
}

TEST(LegacyPedal, TimeEditsOfADisconnectedPedalStepThroughItsTable)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    pedal.getCurrentStatePtr()->setParameterValue("19", 7, false); // engine 0
    rig.wire.device->disconnected();
    pedal.setParameterHardware("3", 91);
    EXPECT_FLOAT_EQ(pedal.currentTime(), DC::Mappings::time.at(0x1201).at(0).at(91));
    EXPECT_TRUE(pedal.isChanged());

    // A virtual pedal keeps its time and only marks the change.
    const auto offline = DeviceFactory::createVirtualPedal(DC::Parrow, 0);
    offline->setParameterHardware("3", 91);
    EXPECT_FLOAT_EQ(offline->currentTime(), 0.0f);
    EXPECT_TRUE(offline->isChanged());
}

// A drag's steps come faster than the frames go: the later steps only change
// the value of the frame that waits, and the time still follows the last.
TEST(LegacyPedal, TimeFollowsEditsThatJoinAWaitingFrame)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    pedal.getCurrentStatePtr()->setParameterValue("19", 0, false); // engine 5
    const auto& table = DC::Mappings::time.at(0x1201).at(5);
    pedal.setSenderPaused(true);
    for (const int position : {5, 10, 15})
        pedal.setParameterHardware("3", position);
    EXPECT_FLOAT_EQ(pedal.currentTime(), table.at(15));
    EXPECT_EQ(pedal.currentTimeText(), pedal.mapTime(15));
    pedal.setSenderPaused(false);
    EXPECT_TRUE(rig.waitForFrames({0x30, 0x03, 0x0F}));
}

TEST(LegacyPedal, SyncedSlotLightsItsFootswitch)
{
    LegacyRig rig("Cendral");
    rig.pedal->mPresetList.set(8, rig.slotPreset(8));
    rig.pedal->syncPatch(9); // not held: nothing
    rig.pedal->syncPatch(8);
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 33 && e.record<EventName::PresetSelection>().index == 8; }));
    EXPECT_EQ(rig.events.count([](const Event& e) { return e.id() == 33; }), 1u);
    EXPECT_EQ(valueOf(*rig.pedal, "A_LED"), 0);
    EXPECT_EQ(valueOf(*rig.pedal, "B_LED"), 0);
    EXPECT_EQ(valueOf(*rig.pedal, "C_LED"), 8);
}

} // namespace
