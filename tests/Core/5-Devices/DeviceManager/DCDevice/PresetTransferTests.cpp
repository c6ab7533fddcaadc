#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"
#include "ParameterTables/StatesLookup.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace PresetFlow;

namespace {

std::string textOf(const Frame& frame) { return std::string(frame.data.begin(), frame.data.end()); }
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// A parameter of the live preset with the given target, listed in the
// model's word table or not, as asked.
std::optional<std::string> findParameter(const PresetFlowRig& pedal, DCParamTarget target, bool listed)
{
    const auto state = pedal.device->getCurrentStatePtr();
    const auto* words = DC::States::statesReverseMapsFor(pedal.device->fidpid());
    for (const auto& [name, value] : state->getCurrentStatePresetIDMap()) {
        const auto known = state->parameterTarget(name);
        const bool inTable = words && words->count(name) != 0;
        if (known && *known == target && inTable == listed)
            return name;
    }
    return std::nullopt;
}

TEST(DCDevicePresetTransfer, ACompactModelTakesTheStateListAndAValueWithoutAWordIsLeftOut)
{
    PresetFlowRig pedal("Quor");
    const auto state = pedal.device->getCurrentStatePtr();
    const auto wordless = findParameter(pedal, DCParamTarget::STATE, true);
    const auto plain = findParameter(pedal, DCParamTarget::STATE, false);
    ASSERT_TRUE(wordless && plain);
    state->setParameterValue(*wordless, 99, false);
    ASSERT_EQ(state->getCurrentStatePresetIDMap().at(*wordless), 99);

    pedal.device->setCurrentPresetMidiDevice(state->currentPresetCopy(), true);
    EXPECT_TRUE(pedal.frames(PresetFlowRig::is(J::Load, kPreset)).empty()) << "skipLoad sends no LOAD";
    const auto lists = pedal.frames(PresetFlowRig::is(J::Set, kState));
    ASSERT_GE(lists.size(), 1u);
    const std::string list = textOf(lists.front());
    EXPECT_NE(list.find(quoted(*plain)), std::string::npos) << list;
    EXPECT_EQ(list.find(quoted(*wordless)), std::string::npos) << list;
    EXPECT_TRUE(pedal.rig.log.hasErrorContaining("no word for " + *wordless));
    for (const auto& frame : pedal.frames())
        EXPECT_EQ(frame.tgt, kState) << "only the state list and the expressions go";

    // Without skipLoad the LOAD goes first.
    pedal.rig.pedal->clearReceived();
    pedal.device->setCurrentPresetMidiDevice(state->currentPresetCopy(), false);
    const auto sent = pedal.frames([](const Frame& f) { return f.tgt == kPreset || f.tgt == kState; });
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].cmd, J::Load);
}

TEST(DCDevicePresetTransfer, TheOsmuthTakesItsStateOneSettingAtATime)
{
    PresetFlowRig pedal("Osmuth");
    const auto state = pedal.device->getCurrentStatePtr();
    const auto values = state->getCurrentStatePresetIDMap();
    const auto* words = DC::States::statesReverseMapsFor(0x1303);
    std::size_t stateSettings = 0;
    for (const auto& [name, value] : values) {
        const auto target = state->parameterTarget(name);
        const bool expressible = !words || !words->count(name) || DC::States::writtenWord(*words, name, value);
        stateSettings += (!target || *target == DCParamTarget::STATE) && expressible;
    }
    ASSERT_GT(stateSettings, 1u);
    pedal.events.clear();
    pedal.device->setCurrentPresetMidiDevice(state->currentPresetCopy(), false);
    ASSERT_TRUE(pedal.waitForSettingsSent());
    // The expression assignments follow the settings in a message of their own.
    const auto settings = pedal.frames([](const Frame& f) {
        return f.cmd == J::Set && f.tgt == kState && textOf(f).find("\"expression\"") == std::string::npos;
    });
    EXPECT_EQ(settings.size(), stateSettings);
    EXPECT_EQ(pedal.frames(PresetFlowRig::is(J::Set, kState)).size(), stateSettings + 1);
    EXPECT_TRUE(pedal.rig.receivedWithCmd(J::Nack).empty()) << "each message holds one setting";
    // A setting of the configuration is not part of the live state.
    const auto config = findParameter(pedal, DCParamTarget::CONFIG, false);
    ASSERT_TRUE(config);
    for (const auto& frame : settings)
        EXPECT_EQ(textOf(frame).find(quoted(*config)), std::string::npos) << *config;
}

// The Osmuth's settings go one exchange at a time, each waited for: a rename
// made from the window hands them to the device's own queue and returns, and
// the slot shows as written until the pedal has had them all. Here the pedal
// never answers a setting, so each waits its whole time-out (a second).
TEST(DCDevicePresetTransfer, AnOsmuthRenameReturnsAtOnceAndShowsItsSlotWrittenUntilTheSettingsAreOver)
{
    PresetFlowRig pedal("Osmuth");
    const auto slot = pedal.putSlot(3, "Clean");
    const auto state = pedal.device->getCurrentStatePtr();
    state->mCurrentPresetNumber = 3;
    using Fault = PedalSim::JsonPedalFault;
    pedal.rig.responder->addFault(J::Set, kState, Fault{Fault::Kind::Drop, {}, -1});
    pedal.events.clear();
    auto renamed = std::make_shared<PedalPreset>(std::static_pointer_cast<Preset>(slot));
    renamed->setName("LEAD", true);
    pedal.device->currentPresetRename(renamed);
    // Back before the first setting's time-out: nothing has shown idle again.
    const auto sending = presetStates(pedal.events);
    ASSERT_EQ(sending.size(), 1u) << "the rename waited for the pedal";
    ASSERT_EQ(sending.front().size(), 1u);
    const int shown = sending.front().begin()->first;
    EXPECT_EQ(sending.front().begin()->second, PresetState::WRITING);
    EXPECT_EQ(state->getPresetName(), "LEAD");

    ASSERT_TRUE(pedal.waitForSettingsSent(1, 120s));
    const auto states = presetStates(pedal.events);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states.back().at(shown), PresetState::IDLE);
    EXPECT_GT(pedal.frames(PresetFlowRig::is(J::Set, kState)).size(), 1u) << "every setting was still sent";
}

// The pedal reports its state several times a second. A report it sent
// before it took a preset the user chose must not take the place of that
// preset's values in what is written: the pedal would keep its old ones.
TEST(DCDevicePresetTransfer, TheOsmuthTakesAChosenPresetWhateverItReportsMeanwhile)
{
    PresetFlowRig pedal("Osmuth");
    pedal.putSlot(0, "Zero");
    pedal.device->getCurrentStatePtr()->mCurrentPresetNumber = 0;
    auto chosen = DC::DeviceTypes::getDefaultPresetList(DC::Osmuth).at(5); // Drive 188, Middle 255
    chosen->setNumber(0, true);
    const auto stale = [&] {
        return message(pedal, J::Set, kState, R"({"state":{"Drive":10,"Level":20,"Middle":40}})");
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        pedal.rig.pedal->clearReceived();
        std::atomic<bool> written{false};
        std::thread reports([&] {
            while (!written.load())
                pedal.device->processInput(stale());
        });
        pedal.events.clear();
        pedal.device->setCurrentPreset(chosen->copy(), true, Source::APP, false);
        const bool sent = pedal.waitForSettingsSent();
        written = true;
        reports.join();
        ASSERT_TRUE(sent);
        std::optional<std::string> drive, middle;
        for (const auto& frame : pedal.frames(PresetFlowRig::is(J::Set, kState))) {
            const auto text = textOf(frame);
            if (text.find("\"Drive\"") != std::string::npos)
                drive = text;
            if (text.find("\"Middle\"") != std::string::npos)
                middle = text;
        }
        ASSERT_TRUE(drive && middle);
        EXPECT_NE(drive->find("\"Drive\":188"), std::string::npos) << *drive;
        EXPECT_NE(middle->find("\"Middle\":255"), std::string::npos) << *middle;
    }
}

TEST(DCDevicePresetTransfer, AJQModelAuditionsIntoSlotZeroWhenNoSlotIsCurrent)
{
    PresetFlowRig pedal("Cendral JQ", {}, DC::Version(1, 83));
    auto slot = pedal.putSlot(0, "Zero");
    pedal.device->getCurrentStatePtr()->mCurrentPresetNumber = -1;
    auto preset = PresetFlowRig::presetOf(pedal.document(9, "Sent"));
    pedal.device->setCurrentPresetMidiDevice(preset, false);
    const auto begins = pedal.frames([](const Frame& f) { return f.cmd == J::Begin; });
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(PresetFlowRig::slotOf(begins[0]), 0);
    EXPECT_EQ(PresetOps::number(*preset), 0);
    EXPECT_TRUE(slot->getIsChanged());
    EXPECT_TRUE(pedal.device->isChanged());
    const auto streams = pedal.rig.responder->presetStreams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams[0].complete);
    EXPECT_EQ(streams[0].command, J::Audition);
}

TEST(DCDevicePresetTransfer, APresetAJQPedalDoesNotTakeLeavesTheCurrentOneCurrent)
{
    struct Case {
        int refusedFrame; // -1: none
        const char* current;
        bool slotChanged;
    };
    for (const Case c : {Case{-1, "Sent", true}, Case{1, "Four", false}, Case{0, "Four", false}}) {
        SCOPED_TRACE(c.refusedFrame);
        PedalSim::JsonSysexOptions options;
        options.nackPresetStreamFrame = c.refusedFrame;
        PresetFlowRig pedal("Cendral JQ", options, DC::Version(1, 83));
        auto slot = pedal.putSlot(4, "Four");
        pedal.device->getCurrentStatePtr()->setPresetName("Four");
        pedal.device->getCurrentStatePtr()->mCurrentPresetNumber = 4;
        pedal.events.clear();

        // A preset chosen in the library.
        auto chosen = pedal.presetFor(pedal.document(9, "Sent"));
        chosen->setName("Sent", true);
        pedal.device->setCurrentPreset(chosen, true, Source::APP, false);
        // Taken or refused, the stream was begun (twice, should a loaded machine resend the BEGIN).
        const auto streams = pedal.rig.responder->presetStreams();
        ASSERT_FALSE(streams.empty());
        EXPECT_EQ(streams.back().complete, c.slotChanged);
        const auto current = pedal.device->getCurrentStatePtr()->currentPresetCopy();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->getName(), c.current);
        EXPECT_EQ(slot->getIsChanged(), c.slotChanged);
        EXPECT_EQ(pedal.device->isChanged(), c.slotChanged);
        EXPECT_EQ(pedal.rig.log.hasErrorContaining("did not take the preset"), !c.slotChanged);
        // The screen is told what is current: after the audition, and by setCurrentPreset.
        ASSERT_TRUE(pedal.waitForEvent(3, 2));
        const auto announced = pedal.events.of(3);
        const auto& last = DeviceTest::EventRecorder::as<DC::Events::EventName::CurrentPresetUpdate>(announced.back());
        ASSERT_TRUE(last.preset);
        EXPECT_EQ(last.preset->getName(), c.current);
    }
}

} // namespace
