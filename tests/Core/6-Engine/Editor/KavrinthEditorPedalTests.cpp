// A Parrow editor against the simulator's byte-opcode Parrow, on the
// in-process back end, with the test hookup standing in for the panel.

#include "Editor/EditorModel.h"
#include "Core/5-Devices/DeviceManager/Legacy/LegacyRig.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/EditorPedalHookup.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

class ParrowEditorOnThePedal : public ::testing::Test {
protected:
    ParrowEditorOnThePedal()
        : model(TestSupport::EditorPedalHookup::openEditor(rig.pedal)),
          hookup(rig.recorder.manager->eventBus, rig.pedal, model)
    {
    }

    std::string caption(const std::string& key) const { return model->getControlList().at(key).front()->name; }
    std::shared_ptr<Editor::Group> machines() const
    {
        return std::dynamic_pointer_cast<Editor::Group>(model->tabs.at(1)->views.at(0));
    }

    // Turns the pedal's effect-type encoder to `engine`; the working copy the
    // pedal reads back afterwards holds the same engine.
    void turnEffectType(std::uint8_t engine)
    {
        auto working = rig.sim->slot(rig.sim->workingCopyIndex());
        working.effectType = engine;
        rig.sim->setSlot(rig.sim->workingCopyIndex(), working);
        ASSERT_TRUE(rig.sim->sendControlChange(19, engine));
    }

    LegacyTest::LegacyRig rig{"Parrow"};
    TestMainQueue main;
    std::shared_ptr<Editor::EditorModel> model;
    TestSupport::EditorPedalHookup hookup;
};

TEST_F(ParrowEditorOnThePedal, AnEffectTypeTurnedOnThePedalSwitchesTheMachineAndRecaptions)
{
    ASSERT_EQ(model->getControlList().count("19"), 1u);
    // Engine 1 is the selector's dBUCKET (8), engine 0 its dTAPE (7).
    turnEffectType(1);
    ASSERT_TRUE(main.pumpUntil([&] { return machines()->activeState == "8" && caption("16") == "BUCKET LOSS"; },
                               EditorTest::generous));
    EXPECT_EQ(caption("15"), "FILTER");
    EXPECT_EQ(caption("17"), "SPEED");
    EXPECT_EQ(caption("18"), "DEPTH");

    turnEffectType(0);
    ASSERT_TRUE(main.pumpUntil([&] { return machines()->activeState == "7"; }, EditorTest::generous));
    EXPECT_EQ(caption("15"), "TAPE AGE");
    EXPECT_EQ(caption("16"), "TAPE BIAS");
    EXPECT_EQ(caption("17"), "TAPE CRINKLE");
    EXPECT_EQ(caption("18"), "WOW & FLUTTER");
}

TEST_F(ParrowEditorOnThePedal, TheTimeKnobArrivesAsAParameterFrame)
{
    // The pedal's parameter frame: opcode '0', parameter number, value.
    const Bytes frame = {'0', 3, 90};
    EXPECT_TRUE(rig.received(LegacyTest::LegacyRig::frame(frame)).empty());
    const auto time = model->getControlList().at("3").front();
    time->setValueToDevice(90, true);
    ASSERT_TRUE(rig.waitForFrames(frame));
    EXPECT_EQ(rig.received(LegacyTest::LegacyRig::frame(frame)).size(), 1u);
}

} // namespace
