/*
 * Checks two parts of a legacy pedal's state handling on a simulated connection. Parameter values
 * live in cells that list copies share, reachable by parameter id or by the name used in preset
 * documents. Initial loading is requested twice and judged by the frames that the simulator
 * received.
 */
#include "LegacyRig.h"

#include "DeviceManager/ParameterList.h"
#include "Json/Parsers/JSON_Parser.h"

#include <gtest/gtest.h>

using namespace LegacyTest;

namespace {

std::int32_t valueOf(const DC::LegacyPedal& pedal, const std::string& id)
{
    const auto cell = pedal.getCurrentStatePtr()->getParameterValue(id);
    // -1000 stands for a missing parameter, so a failed lookup shows up as a mismatch instead of a
    // null dereference.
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
    // The write goes through a copy of a copy, yet 9 is read back from all the lists, since
    // copying and assigning share the cells rather than duplicate them.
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
    // By now any request from the second call would have arrived ahead of the preset frame, so a
    // count of one proves that it sent none.
    EXPECT_EQ(rig.sim->editorModeRequests(), 1);
}

} // namespace
