/*
 * Checks how the editor panel makes a value editor for a time control and when it declines to. The
 * fixture supplies what that takes: a virtual pedal, the mapping strategy for the parameter and a
 * model whose control is bound to the pedal's own parameter record.
 */
#include "Controllers/EditorPanel/EditorPanelViewModel.h"

#include "DeviceManager/Device/CurrentState.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "Editor/EditorFactoryCapabilities.h"
#include "Editor/EditorModelViews.h"
#include "Parsers/DCDeviceParameter.h"

#include "Core/6-Engine/Editor/EditorModelFixture.h"

#include <gtest/gtest.h>

namespace {

class ValueEditorCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto state = pedal->getCurrentStatePtr();
        // The effect type must be in the state before an editor is made, since the editor reports
        // it and the mapping depends on it.
        ASSERT_TRUE(state->setParameterValue(state->presetParameterId("[1]TYPE"), 9, false));
        msBpm = EditorTest::control("MS/BPM");
        time = EditorTest::control("[1]TIME");
        model = EditorTest::modelWith("Parrow JQ", {msBpm, time});
        for (const auto& record : pedal->getParameterStruct())
            if (record->name == "[1]TIME")
                time->param = record;
        ASSERT_TRUE(time->param);
    }

    std::shared_ptr<DC::DCDevice> pedal = DC::DCDevice::createVirtualPedal(DC::ParrowJQ, 0);
    std::shared_ptr<IValueMappingStrategy> strategy =
        PedalDeviceCapabilities::createForDevice("Parrow JQ")->mappingStrategyFactory("[1]TIME");
    std::shared_ptr<Editor::Knob> msBpm;
    std::shared_ptr<Editor::Knob> time;
    std::shared_ptr<Editor::EditorModel> model;
};

TEST_F(ValueEditorCreation, TheCoreReadsTheModelsTimeDisplay)
{
    auto core = EditorPanelViewModel::getValueEditor("[1]TIME", strategy, model, pedal);
    ASSERT_TRUE(core);
    EXPECT_EQ(core->getEffectType(), 9);

    // At 1 the typed number counts as beats per minute: 60000 / 120 = 500 ms, which is 500000 for
    // the device. At 0 it is milliseconds, so 300 becomes 300000.
    msBpm->value = 1;
    core->setValue("120");
    EXPECT_FLOAT_EQ(core->getFloatValue(), 500000);
    msBpm->value = 0;
    core->setValue("300");
    EXPECT_FLOAT_EQ(core->getFloatValue(), 300000);

    // The record keeps the core; its text and typed values pass the value filter.
    const auto record = EditorPanelViewModel::makeValueEditorTO(std::move(core));
    ASSERT_TRUE(record);
    // The filter drops the blank and the unit, leaving 1200, and the MS/BPM control is still at 0,
    // so the result is 1200 * 1000.
    const auto [position, deviceValue] = record->setValue("1 200 ms");
    EXPECT_FLOAT_EQ(deviceValue, 1200000);
    EXPECT_EQ(position, strategy->mapToControlValue(9, 1200000));
    EXPECT_EQ(record->getEffectType(), 9);
    EXPECT_EQ(record->getText().find_first_not_of("0123456789.-"), std::string::npos);
}

TEST_F(ValueEditorCreation, NoneWithoutABoundControlOrAStateValue)
{
    EXPECT_FALSE(EditorPanelViewModel::getValueEditor("[2]TIME", strategy, model, pedal));
    // This control is in its model but has no parameter record and no value in the pedal's state.
    const auto stray = EditorTest::control("Not a parameter");
    const auto other = EditorTest::modelWith("Parrow JQ", {stray});
    EXPECT_FALSE(EditorPanelViewModel::getValueEditor("Not a parameter", strategy, other, pedal));
    EXPECT_FALSE(EditorPanelViewModel::getValueEditor("[1]TIME", strategy, model, nullptr));
    EXPECT_FALSE(EditorPanelViewModel::makeValueEditorTO(nullptr));
}

} // namespace
