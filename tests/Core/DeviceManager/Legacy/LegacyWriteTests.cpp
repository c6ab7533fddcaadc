/*
 * Follows presets on their way from the app to a simulated legacy pedal. Changed slots are written
 * as whole images, one after another, and each is marked clean only when the pedal acknowledges
 * it; a refusal or silence leaves it changed. Making a preset current sends short selecting frames
 * and then an image to a working copy instead of a slot. The tests check both sides: the frames
 * that the simulator received, and the events and flags on the app's side.
 */
#include "LegacyRig.h"

#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <gtest/gtest.h>

using namespace LegacyTest;

namespace {

// A preset image is told from other frames by its full length of 650 bytes and the letter at byte
// 6.
bool isWrite(const PedalSim::Message& m) { return m.size() == 650 && m[6] == 'b'; }
// MIDI data bytes carry seven bits, so the index is split over two: 2 and 44 give 2 * 128 + 44 =
// 300.
int indexOf(const PedalSim::Message& m) { return (m[7] << 7) | m[8]; }

void markChangedSlots(LegacyRig& rig, std::initializer_list<std::uint16_t> slots)
{
    for (const auto slot : slots) {
        auto preset = rig.slotPreset(slot);
        preset->setIsChanged(true, "test");
        rig.pedal->mPresetList.set(slot, preset);
    }
    // Slot 5 is stored without a change mark, so the list also holds a preset that the writer has
    // to pass over.
    rig.pedal->mPresetList.set(5, rig.slotPreset(5));
}

std::map<std::int32_t, PresetState> statesOf(const Event& e) { return e.record<EventName::PresetStateUpdate>().states; }

TEST(LegacyWriting, ChangedSlotsAreWrittenInOrderEachOnceAcknowledged)
{
    LegacyRig rig("Parrow");
    markChangedSlots(rig, {4, 9, 17});
    rig.pedal->checkReadWriteAwailability();
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 503 && e.record<EventName::WriteButtonState>().isEnabled; }));
    // Drops the events that led up to WRITE being enabled, so that the story below starts with the
    // writing itself.
    rig.events.clear();
    rig.pedal->writeChangedPresets();
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 503 && !e.record<EventName::WriteButtonState>().isEnabled; }, 30s));

    std::vector<int> written;
    for (const auto& r : rig.received(isWrite))
        written.push_back(indexOf(r.bytes));
    EXPECT_EQ(written, (std::vector<int>{4, 9, 17}));

    // Writing, then idle for each slot in turn, then the list and WRITE off.
    std::vector<std::string> story;
    for (const auto& e : rig.events.all()) {
        if (e.id() == 601) {
            // An event may carry several slots. The map yields them in ascending order, which
            // makes the sequence predictable.
            for (const auto& [number, state] : statesOf(e))
                story.push_back((state == PresetState::WRITING ? "w" : "i") + std::to_string(number));
        } else if (e.id() == 4) {
            story.push_back("list");
        } else if (e.id() == 503) {
            story.push_back(e.record<EventName::WriteButtonState>().isEnabled ? "on" : "off");
        }
    }
    // All three slots are announced as writing before the first turns idle, and the preset list is
    // published once at the end, not after each slot.
    EXPECT_EQ(story, (std::vector<std::string>{"w4", "w9", "w17", "i4", "i9", "i17", "list", "off"}));
    for (const auto slot : {4, 9, 17})
        EXPECT_FALSE(rig.pedal->getPresetList().at(static_cast<std::uint16_t>(slot))->getIsChanged()) << slot;
    EXPECT_FALSE(rig.pedal->isWriteButtonEnabled());
}

TEST(LegacyWriting, RefusedOrSilentSlotStaysChangedAndTheNextIsWritten)
{
    LegacyRig rig("Tessaly");
    rig.sim->setWriteAnswer(4, PedalSim::WriteAnswer::Refuse);
    rig.sim->setWriteAnswer(9, PedalSim::WriteAnswer::Silent);
    markChangedSlots(rig, {4, 9, 17});
    rig.pedal->writeChangedPresets();
    // Slots are handled in order, so 17 turning idle means that 4 and 9 have been dealt with. The
    // long limit leaves time for giving up on the slot that never answers.
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) {
            if (e.id() != 601)
                return false;
            const auto states = e.record<EventName::PresetStateUpdate>().states;
            return states.count(17) && states.at(17) == PresetState::IDLE;
        },
        60s));
    // The slots left changed keep WRITE available.
    ASSERT_TRUE(rig.events.waitFor(
        [](const Event& e) { return e.id() == 503 && e.record<EventName::WriteButtonState>().isEnabled; }));
    const auto list = rig.pedal->getPresetList();
    EXPECT_TRUE(list.at(4)->getIsChanged());
    EXPECT_TRUE(list.at(9)->getIsChanged());
    EXPECT_FALSE(list.at(17)->getIsChanged());
    EXPECT_TRUE(rig.wire.pedal->waitForMatches(
        [](const PedalSim::Message& m) { return isWrite(m) && indexOf(m) == 17; }, 1, 5s));
    EXPECT_TRUE(rig.pedal->isWriteButtonEnabled());
}

TEST(LegacyWriting, WorkingCopyIsSelectedByOffsetIndexAndGlobals)
{
    struct Case {
        const char* model;
        int number;
        std::vector<Bytes> before; // the frames before the image, by their fields
        int workingCopy;
    };
    // The first two frames split the number by 128: 7 becomes 0 and 7, while 133 becomes 1 and 5.
    // The globals frame, where there is one, repeats the number in its last two bytes. The image
    // goes to the model's working copy, 200 or 300, whatever the number is.
    const std::vector<Case> cases{
        {"Parrow", 7, {{0x30, 0x00, 0x00}, {0x33, 0x07}, {0x6A, 0x01, 0x06, 0x07, 0x07}}, 200},
        {"Cendral", 7, {{0x30, 0x00, 0x00}, {0x33, 0x07}, {0x6A, 0x01, 0x06, 0x07, 0x07}}, 300},
        // One byte cannot carry 133: no globals frame.
        {"Cendral", 133, {{0x30, 0x00, 0x01}, {0x33, 0x05}}, 300},
        // The live state's own number: the working copy alone.
        {"Cendral", 301, {}, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.number));
        LegacyRig rig(c.model);
        auto preset = rig.slotPreset(3);
        preset->setNumber(c.number, true);
        rig.pedal->setCurrentPresetMidiDevice(preset, false);
        ASSERT_TRUE(rig.wire.pedal->waitForMatches(
            [&](const PedalSim::Message& m) { return isWrite(m) && indexOf(m) == c.workingCopy; }, 1, 5s));
        std::vector<Bytes> seen;
        for (const auto& r : rig.wire.pedal->received()) {
            // Only what came before the first image counts; frames after it are not part of the
            // selection.
            if (isWrite(r.bytes))
                break;
            // Keeps system exclusive frames and strips the six leading bytes and the end byte, so
            // that what remains can be compared with the fields in the table.
            if (r.bytes.size() > 7 && r.bytes[0] == 0xF0)
                seen.emplace_back(r.bytes.begin() + 6, r.bytes.end() - 1);
        }
        EXPECT_EQ(seen, c.before);
    }
}

TEST(LegacyWriting, SaveMarksCleanOnlyOnceAcknowledged)
{
    LegacyRig rig("Parrow");
    auto& pedal = *rig.pedal;
    // The live state sits on slot 2 and the save goes to slot 6, so this covers saving into a slot
    // other than the current one.
    pedal.mCurrentState->setCurrentPreset(rig.slotPreset(2), Source::DEVICE);
    pedal.mCurrentState->mCurrentPresetNumber = 2;
    pedal.mPresetList.set(2, rig.slotPreset(2));
    pedal.mPresetList.set(6, rig.slotPreset(6));
    auto named = std::make_shared<Preset>();
    named->setName("KEEP", false);

    pedal.markChanged(true);
    rig.sim->setWriteAnswer(PedalSim::WriteAnswer::Refuse);
    pedal.savePreset(6, named);
    // No waiting is needed: savePreset returns after the pedal has answered. The refusal leaves
    // both the live state and slot 6 marked as changed.
    EXPECT_TRUE(pedal.isChanged());
    EXPECT_TRUE(pedal.getPresetList().at(6)->getIsChanged());

    rig.sim->setWriteAnswer(PedalSim::WriteAnswer::Acknowledge);
    pedal.savePreset(6, named);
    EXPECT_FALSE(pedal.isChanged());
    const auto saved = pedal.getPresetList().at(6);
    EXPECT_FALSE(saved->getIsChanged());
    EXPECT_EQ(saved->getName(), "KEEP");
    // Into another slot than the current one: a copy with an identity of its
    // own, which the pedal plays now; the slot left keeps its own.
    const auto left = pedal.getPresetList().at(2);
    ASSERT_TRUE(left);
    EXPECT_NE(PresetOps::uuid(*saved), PresetOps::uuid(*left));
    EXPECT_FALSE(left->getIsChanged());
    // A successful save also moves the current number from 2 to 6, so later edits belong to the
    // new slot.
    EXPECT_EQ(pedal.mCurrentState->mCurrentPresetNumber.load(), 6);
    // Read from the simulator, to show that the name reached the pedal and not just the app's
    // list.
    EXPECT_EQ(rig.sim->slot(6).name, "KEEP");
}

} // namespace
