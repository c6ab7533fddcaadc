#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace PresetFlow;
using PedalSim::Message;

namespace {

std::string currentName(const PresetFlowRig& pedal)
{
    const auto current = pedal.device->getCurrentStatePtr()->currentPresetCopy();
    return current ? current->getName() : std::string();
}

std::string textOf(const Frame& frame) { return std::string(frame.data.begin(), frame.data.end()); }

TEST(DCDevicePresetSelection, ASlotOfACompactModelIsLoaded)
{
    PresetFlowRig pedal("TOBB");
    auto slot = pedal.putSlot(12, "Twelve");
    pedal.events.clear();
    pedal.device->selectPresetOnDevice(12, PresetOps::copyWithUUID(*slot));
    ASSERT_TRUE(pedal.waitForEvent(3));
    const auto loads = pedal.frames(PresetFlowRig::is(J::Load, kPreset));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(PresetFlowRig::slotOf(loads[0]), 12);
    EXPECT_TRUE(pedal.frames(PresetFlowRig::is(J::Get, kPreset)).empty()) << "a slot with a preset is not read back";
    EXPECT_TRUE(pedal.rig.receivedWithCmd(0xC0).empty());
    EXPECT_EQ(currentName(pedal), "Twelve");
    EXPECT_EQ(pedal.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 12);
}

TEST(DCDevicePresetSelection, ABlankSlotShowsTheWorkingCopyUnderItsNumber)
{
    PresetFlowRig pedal("Nimbrel");
    // A list of ten slots: the rebuilt slot must lie within it.
    DeviceTest::fillSlots(*pedal.device, 10);
    auto blank = pedal.putSlot(7, "Unused");
    PresetOps::setBlank(*blank, true);
    auto given = PresetOps::copyWithUUID(*blank);
    pedal.events.clear();
    pedal.device->selectPresetOnDevice(7, given);
    ASSERT_TRUE(pedal.waitForEvent(3));
    ASSERT_TRUE(pedal.waitForEvent(4));

    const auto sent = pedal.frames([](const Frame& f) { return f.tgt == kPreset; });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].cmd, J::Load);
    EXPECT_EQ(PresetFlowRig::slotOf(sent[0]), 7);
    EXPECT_EQ(sent[1].cmd, J::Get);
    EXPECT_EQ(PresetFlowRig::slotOf(sent[1]), 301);
    EXPECT_EQ(currentName(pedal), "Preset 7");
    EXPECT_EQ(given->getName(), "Preset 7");
    const auto rebuilt = pedal.device->mPresetList.find(7);
    ASSERT_TRUE(rebuilt && *rebuilt);
    EXPECT_EQ((*rebuilt)->getName(), "Preset 7");
    EXPECT_FALSE((*rebuilt)->getIsChanged()) << "the Nimbrel has manual-mode slots";
}

// Waits until the pedal has taken everything sent so far: the connection
// sends in order, so once a probe is answered the writes before it are in.
void settle(PresetFlowRig& pedal)
{
    WireTest::Completion completion;
    auto probe = std::make_shared<MidiCommand>(CMD::GET, TGT::INFO, IDX::ALL);
    probe->callback = completion.callback();
    pedal.rig.device->send(probe);
    ASSERT_TRUE(completion.wait());
}

// The settings the Osmuth was sent since the pedal last forgot what it took:
// one member each, as the pedal took it.
std::vector<std::string> settingsSent(const PresetFlowRig& pedal)
{
    std::vector<std::string> sent;
    for (const auto& frame : pedal.frames(PresetFlowRig::is(J::Set, kState)))
        sent.push_back(textOf(frame));
    return sent;
}

// After a LOAD the Osmuth is sent the slot's Amp Disable, MIDI Expression
// Enable and MIDI Vol Pedal Posn again, one at a time: those the slot holds,
// in its own words, and none that only the reader filled in. A slot saved
// whole holds all three from then on. A silent pedal still ends a selection.
TEST(DCDevicePresetSelection, AnOsmuthLoadIsFollowedByTheSettingsTheSlotHoldsInItsOwnWords)
{
    PresetFlowRig pedal("Osmuth");
    DeviceTest::fillSlots(*pedal.device, 10);
    pedal.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) {
        store.setSlot(4, R"({"info":{"product":"Osmuth","name":"Four"},"state":{"Drive":10,"Amp Disable":"disabled",)"
                         R"("MIDI Vol Pedal Posn":"post"}})");
    });
    // Read as the list reads it: the reader fills in what the slot lacks.
    pedal.device->readPreset(4);
    std::shared_ptr<PedalPreset> slot;
    ASSERT_TRUE(pedal.waitUntil([&] {
        const auto held = pedal.device->mPresetList.find(4);
        slot = held ? *held : nullptr;
        return slot && slot->getName() == "Four";
    }));
    ASSERT_NE(PresetOps::json(*slot).find(R"("MIDI Expression Enable":true)"), std::string::npos)
        << "the reader's default is in the document";

    pedal.rig.pedal->clearReceived();
    pedal.events.clear();
    pedal.device->selectPresetOnDevice(4, PresetOps::copyWithUUID(*slot));
    ASSERT_TRUE(pedal.waitForEvent(3));
    settle(pedal);
    ASSERT_EQ(pedal.frames(PresetFlowRig::is(J::Load, kPreset)).size(), 1u);
    EXPECT_EQ(settingsSent(pedal), (std::vector<std::string>{R"({"state":{"Amp Disable":"disabled"}})",
                                                             R"({"state":{"MIDI Vol Pedal Posn":"post"}})"}));
    // One setting per message, each taken: the pedal refuses more than one at a time.
    EXPECT_TRUE(pedal.rig.receivedWithCmd(J::Nack).empty());

    // Saved into another slot: the pedal stores it whole and goes there.
    pedal.rig.pedal->clearReceived();
    pedal.events.clear();
    pedal.device->markChanged(true);
    auto live = pedal.device->getCurrentStatePtr()->currentPresetCopy();
    ASSERT_TRUE(live);
    pedal.device->savePreset(6, live);
    ASSERT_TRUE(pedal.waitForEvent(3));
    settle(pedal);
    EXPECT_EQ(pedal.frames(PresetFlowRig::is(J::Set, kPreset)).size(), 1u);
    EXPECT_EQ(pedal.frames(PresetFlowRig::is(J::Load, kPreset)).size(), 1u);
    EXPECT_EQ(settingsSent(pedal), (std::vector<std::string>{R"({"state":{"Amp Disable":"disabled"}})",
                                                             R"({"state":{"MIDI Expression Enable":true}})",
                                                             R"({"state":{"MIDI Vol Pedal Posn":"post"}})"}));
    pedal.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) {
        EXPECT_EQ(store.member(kState, "Amp Disable"), std::optional<std::string>(R"("disabled")"));
        EXPECT_EQ(store.member(kState, "MIDI Vol Pedal Posn"), std::optional<std::string>(R"("post")"));
    });

    pedal.rig.pedal->setBehaviour(PedalSim::Behaviour{true});
    pedal.events.clear();
    pedal.device->selectPresetOnDevice(4, PresetOps::copyWithUUID(*slot));
    ASSERT_TRUE(pedal.waitForEvent(3, 1, 60s)) << "the selection ends without answers";
    EXPECT_EQ(currentName(pedal), "Four");
}

TEST(DCDevicePresetSelection, AJQSlotIsAuditionedAsAStream)
{
    PresetFlowRig pedal("Parrow JQ");
    auto slot = pedal.putSlot(200, "High");
    pedal.events.clear();
    pedal.device->selectPresetOnDevice(200, std::make_shared<Preset>());
    ASSERT_TRUE(pedal.waitForEvent(3));
    EXPECT_TRUE(pedal.frames(PresetFlowRig::is(J::Load, kPreset)).empty());
    const auto frames = pedal.rawFrames([](const Frame& f) { return f.tgt == kPreset || f.cmd == J::End; });
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames.front(),
              (Message{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x39, 0x7F, 0x4A, 0x06, 0x01, 0x01, 0x48, 0xF7}));
    std::string text;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        EXPECT_EQ(Message(frames[i].begin() + 8, frames[i].begin() + 13), (Message{0x06, 0x06, 0x02, 0x01, 0x48}));
        text.append(frames[i].begin() + 15, frames[i].end() - 1);
    }
    EXPECT_EQ(text, PresetOps::json(*slot)) << "the slot's own preset is heard";
    EXPECT_EQ(frames.back().size(), 12u);
    EXPECT_EQ(currentName(pedal), "High");
}

TEST(DCDevicePresetSelection, AJQSlotThePedalDoesNotTakeIsNotMadeCurrent)
{
    PresetFlowRig pedal("Parrow JQ");
    pedal.putSlot(3, "Old");
    pedal.device->getCurrentStatePtr()->setPresetName("Old");
    pedal.device->getCurrentStatePtr()->mCurrentPresetNumber = 3;
    pedal.putSlot(200, "High");
    PedalSim::JsonSysexOptions refusing;
    refusing.nackPresetStreamFrame = 1; // the first chunk of the audition
    pedal.rig.responder->setOptions(refusing);
    pedal.events.clear();

    pedal.device->selectPresetOnDevice(200, std::make_shared<Preset>());
    ASSERT_TRUE(pedal.waitForEvent(3));
    // Begun and refused (on a loaded machine a late answer may have the
    // connection send the BEGIN again): the pedal took no stream.
    EXPECT_FALSE(pedal.frames(PresetFlowRig::is(J::Begin, kPreset)).empty());
    for (const auto& stream : pedal.rig.responder->presetStreams())
        EXPECT_FALSE(stream.complete);
    EXPECT_EQ(currentName(pedal), "Old");
    EXPECT_EQ(pedal.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 3);
    EXPECT_EQ(pedal.device->awaitedSelectionCount(), 0);
    EXPECT_TRUE(pedal.rig.log.hasErrorContaining("did not take preset 200"));
    // Nothing read back in place of the slot's preset.
    EXPECT_TRUE(pedal.frames(PresetFlowRig::is(J::Get, kPreset)).empty());
}

// The pedal took the whole audition and its answer to the END comes after
// the engine stopped waiting, as over a slow link: the pedal plays the
// slot, and so does the engine. A stream cut short is not taken (above).
TEST(DCDevicePresetSelection, AJQSlotWhoseAuditionEndIsAnsweredLateIsMadeCurrent)
{
    PresetFlowRig pedal("Parrow JQ");
    pedal.putSlot(3, "Old");
    pedal.device->getCurrentStatePtr()->setPresetName("Old");
    pedal.device->getCurrentStatePtr()->mCurrentPresetNumber = 3;
    pedal.putSlot(200, "High");
    PedalSim::JsonSysexOptions late;
    late.latePresetStreamEnd = 2500ms; // beyond the two seconds a frame is waited for
    pedal.rig.responder->setOptions(late);
    pedal.events.clear();

    pedal.device->selectPresetOnDevice(200, std::make_shared<Preset>());
    ASSERT_TRUE(pedal.waitForEvent(3));
    const auto streams = pedal.rig.responder->presetStreams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams.front().complete) << "the pedal took the audition";
    EXPECT_EQ(currentName(pedal), "High");
    EXPECT_EQ(pedal.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 200);
    EXPECT_FALSE(pedal.rig.log.hasErrorContaining("did not take preset 200"));
}

TEST(DCDevicePresetSelection, ProgramChangesFromThePedal)
{
    {
        // Bank 1, program 5: slot 133.
        PresetFlowRig pedal("Quor");
        pedal.putSlot(133, "Bank one");
        pedal.putSlot(5, "Five");
        pedal.events.clear();
        // The compact pedals' program changes reach the device object as the connection hands them over.
        pedal.device->inputBank(1);
        pedal.device->inputPatch(5);
        EXPECT_TRUE(pedal.waitForEvent(33));
        EXPECT_EQ(pedal.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 133);
        EXPECT_EQ(currentName(pedal), "Bank one");
    }
    struct Case {
        int program;
        const char* shown;
    };
    for (const Case c : {Case{12, "Preset 12"}, Case{127, "(manual mode)"}}) {
        SCOPED_TRACE(c.program);
        PresetFlowRig pedal("Ruvenna");
        auto blank = pedal.putSlot(12, "Unused");
        PresetOps::setBlank(*blank, true);
        auto placeholder = std::make_shared<PedalPreset>();
        PresetOps::setNumber(*placeholder, 127);
        PresetOps::setReserved(*placeholder, true);
        PresetOps::setBlank(*placeholder, true);
        placeholder->setName("(manual mode)", false);
        pedal.device->mPresetList.set(127, placeholder);
        pedal.events.clear();
        pedal.device->inputPatch(c.program);
        ASSERT_TRUE(pedal.waitForEvent(3));
        const auto reads = pedal.frames(PresetFlowRig::is(J::Get, kPreset));
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(PresetFlowRig::slotOf(reads[0]), 301);
        EXPECT_EQ(currentName(pedal), c.shown);
        EXPECT_EQ(pedal.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), c.program);
    }
    // A program change to a slot the list does not hold changes nothing.
    PresetFlowRig pedal("Ruvenna");
    pedal.putSlot(3, "Three");
    pedal.device->getCurrentStatePtr()->mCurrentPresetNumber = 3;
    pedal.device->inputPatch(40);
    EXPECT_EQ(pedal.device->getCurrentStatePtr()->mCurrentPresetNumber.load(), 3);
}

} // namespace
