/*
 * Checks how a legacy pedal turns an engine and an offset into a parameter ID and back, and how a
 * preset stores the two pot assignments as one packed number. The first test asks the lookups
 * directly. The second goes through the pedal's current state, where parameter "19" picks the
 * engine and the current preset supplies the offsets, so both are set before the pedal is asked.
 */
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<DC::LegacyPedal> virtualPedal(DC::DeviceType type)
{
    // The cast gives null for a pedal of another class, which is why the first test asserts all
    // its pointers before using them.
    return std::dynamic_pointer_cast<DC::LegacyPedal>(DeviceFactory::createVirtualPedal(type, 0));
}

TEST(LegacyAssignment, OffsetsAndParametersFollowTheEngineLists)
{
    const auto tessaly = virtualPedal(DC::Tessaly);
    const auto cendral = virtualPedal(DC::Cendral);
    const auto parrow = virtualPedal(DC::Parrow);
    ASSERT_TRUE(tessaly && cendral && parrow);
    // A lookup outside the lists, by offset, by engine or by a negative number, gives an empty ID.
    EXPECT_EQ(tessaly->getIDFromEffectAndOffset(3, 9), "114");
    EXPECT_EQ(tessaly->getIDFromEffectAndOffset(3, 12), "");
    EXPECT_EQ(tessaly->getIDFromEffectAndOffset(12, 0), "");
    EXPECT_EQ(tessaly->getIDFromEffectAndOffset(1, -1), "");
    EXPECT_EQ(cendral->getOffsetFromEffectAndID(5, "43"), 5);
    // An ID that engine 5 does not offer gives -1, because 0 is a valid offset.
    EXPECT_EQ(cendral->getOffsetFromEffectAndID(5, "21"), -1);
    EXPECT_EQ(cendral->getAssignedIDsFromConditions(-1, 0, 0), (std::pair<std::string, std::string>{}));
    for (int selector = 0; selector < 12; ++selector) {
        EXPECT_EQ(parrow->getIDFromEffectAndOffset(selector, 0), "") << selector;
        EXPECT_EQ(parrow->getOffsetFromEffectAndID(selector, "22"), -1) << selector;
    }
}

TEST(LegacyAssignment, PresetAssignmentIsReadAndWrittenByOffset)
{
    const auto cendral = virtualPedal(DC::Cendral);
    auto state = cendral->getCurrentStatePtr();
    state->setParameterValue("19", 0, false);
    ASSERT_TRUE(state->getParameterValue("19"));
    auto preset = std::make_shared<Preset>();
    // 517 is 4 * 128 + 5: offset 4 for P1 and offset 5 for P2, which engine 0 maps to "22" and
    // "70".
    preset->setJsonParameters("{\"parampot_assignment\":517}");
    state->setCurrentPreset(preset, Source::APP);
    EXPECT_EQ(cendral->initialAssignedFromPreset(), (std::vector<std::string>{"22", "70"}));
    EXPECT_EQ(cendral->getAssignment().p1, "22");
    EXPECT_EQ(cendral->getAssignment().p2, "70");

    // A preset without the member: no parameter for either pot.
    state->setCurrentPreset(std::make_shared<Preset>(), Source::APP);
    EXPECT_EQ(cendral->initialAssignedFromPreset(), (std::vector<std::string>{"", ""}));

    // Assigning P2 on a Tessaly keeps the P1 bits.
    const auto tessaly = virtualPedal(DC::Tessaly);
    auto tessalyState = tessaly->getCurrentStatePtr();
    tessalyState->setParameterValue("19", 1, false);
    ASSERT_TRUE(tessalyState->getParameterValue("19"));
    auto assigned = std::make_shared<Preset>();
    assigned->setJsonParameters("{\"parampot_assignment\":" + std::to_string(3 * 128 + 0) + "}");
    tessalyState->setCurrentPreset(assigned, Source::APP);
    // "66" sits at offset 1 of engine 1, so the stored number goes from 384 to 385 and the upper
    // part stays 3.
    tessaly->sendParameterAssignment("66", 2);
    EXPECT_EQ(JSON_Parser::parseAssignedParamsOffsets(tessalyState->currentPresetCopy()->getJsonParameters()),
              (std::pair<std::int32_t, std::int32_t>{3, 1}));
    EXPECT_EQ(tessaly->getAssignment().p2, "66");
    // Slots other than 1 and 2 change nothing.
    tessaly->sendParameterAssignment("67", 3);
    EXPECT_EQ(tessaly->getAssignment().p2, "66");

    // The Parrow never reads an assignment from a preset.
    const auto parrow = virtualPedal(DC::Parrow);
    // The same engine and the same 517 preset gave the Cendral two IDs above.
    parrow->getCurrentStatePtr()->setParameterValue("19", 0, false);
    parrow->getCurrentStatePtr()->setCurrentPreset(preset, Source::APP);
    EXPECT_EQ(parrow->initialAssignedFromPreset(), (std::vector<std::string>{"", ""}));
}

} // namespace
