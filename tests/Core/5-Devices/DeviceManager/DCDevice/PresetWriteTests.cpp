/*
 * Drives preset auditions, writes and saves on a device object joined to a simulated pedal, then
 * compares several views of the outcome: the frames the pedal received, the presets and live state
 * it keeps, and the changed marks, events and log entries on the engine's side. The rig builds
 * documents, fills slots on the device and filters the received frames, while refusals are set on
 * the pedal's responder. Frames, events and write reports pile up, so tests clear what they are
 * about to judge again; otherwise leftovers of an earlier step would count.
 */
#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"
#include "DeviceManager/DCDevice/Commands.h"

#include <gtest/gtest.h>

using namespace PresetFlow;
using PedalSim::Message;

namespace {

// A preset document of exactly `size` bytes (none for 0).
std::string documentOfSize(std::size_t size)
{
    if (size == 0)
        return {};
    // Head and tail take 22 bytes each, so a size of 1024 gives a name of 980 letters. A size
    // other than 0 must be at least 44, because the subtraction is unsigned and would wrap below
    // that.
    const std::string head = R"({"7":{"info":{"name":")", tail = R"("},"state":{"Mix":1}}})";
    return head + std::string(size - head.size() - tail.size(), 'a') + tail;
}

std::shared_ptr<Preset> presetOf(const std::string& json) { return PresetFlowRig::presetOf(json); }

// The live preset; a small document of the model's where it has none.
std::shared_ptr<Preset> livePreset(const PresetFlowRig& pedal)
{
    // A preset with empty JSON counts as none, since the tests need a body to send. The copy is
    // taken again after the fallback is set, so the caller gets what the device then holds.
    auto live = pedal.device->getCurrentStatePtr()->currentPresetCopy();
    if (!live || PresetOps::json(*live).empty()) {
        pedal.device->getCurrentStatePtr()->setCurrentPreset(pedal.presetFor(pedal.document(0, "Live")),
                                                             Source::DEVICE);
        live = pedal.device->getCurrentStatePtr()->currentPresetCopy();
    }
    return live;
}

bool isBegin(const Frame& f) { return f.cmd == J::Begin; }

TEST(DCDevicePresetWrites, AStreamedPresetGoesInChunksOf512BytesEachAcknowledged)
{
    struct Case {
        std::size_t size;
        std::vector<std::size_t> chunks;
    };
    const std::vector<std::size_t> nine(9, 512);
    std::vector<std::size_t> fiveThousand = nine;
    // 5000 bytes are nine full chunks, 4608 bytes, and a rest of 392.
    fiveThousand.push_back(392);
    PresetFlowRig pedal("Parrow JQ");
    // The sizes cover no chunk at all, an exact multiple that must not be followed by an empty
    // chunk, a last chunk of one byte, and a longer run. They share one rig, so the received
    // frames are cleared for each size.
    for (const Case& c : {Case{0, {}}, Case{1024, {512, 512}}, Case{1025, {512, 512, 1}}, Case{5000, fiveThousand}}) {
        SCOPED_TRACE(c.size);
        pedal.rig.pedal->clearReceived();
        EXPECT_TRUE(pedal.device->auditionPreset(presetOf(documentOfSize(c.size)), 300));
        const auto frames = pedal.rawFrames([](const Frame& f) { return f.tgt == kPreset || f.cmd == J::End; });
        // The two extra frames are the BEGIN in front and the END behind; an empty document still
        // sends both.
        ASSERT_EQ(frames.size(), c.chunks.size() + 2);
        // Slot 300 travels as two 7-bit bytes, high part first: 300 = 2 * 128 + 44, hence 0x02 and
        // 0x2C.
        EXPECT_EQ(frames.front(),
                  (Message{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x39, 0x7F, 0x4A, 0x06, 0x01, 0x02, 0x2C, 0xF7}));
        EXPECT_EQ(frames.back(), (Message{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x39, 0x7F, 0x4C, 0x06, 0x02, 0xF7}));
        std::string text;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            // The length is split like the slot: 512 gives 4 and 0, 392 gives 3 and 8, 1 gives 0
            // and 1. The document's own bytes start at offset 15 and stop before the closing 0xF7.
            const Message& chunk = frames[i + 1];
            // Audition command, PRESET, PENDING, the slot, then the length pair.
            EXPECT_EQ(Message(chunk.begin() + 7, chunk.begin() + 15),
                      (Message{0x7F, 0x06, 0x06, 0x02, 0x02, 0x2C, static_cast<unsigned char>(c.chunks[i] >> 7),
                               static_cast<unsigned char>(c.chunks[i] & 0x7F)}));
            text.append(chunk.begin() + 15, chunk.end() - 1);
        }
        // Joined in order, the chunks must give back the whole document, so a lost, swapped or
        // overlapping chunk shows here.
        EXPECT_EQ(text, documentOfSize(c.size));
        EXPECT_FALSE(pedal.rig.device->isExcludedFromScan());
    }
    // The audition became the pedal's live state.
    std::optional<std::string> mix;
    // The store hands out a member as JSON text, so the number in the tail of documentOfSize comes
    // back as the string "1".
    pedal.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) { mix = store.member(kState, "Mix"); });
    EXPECT_EQ(mix, "1");
}

TEST(DCDevicePresetWrites, TheFirmwareDecidesBetweenAStreamAndOneMessage)
{
    enum class Op { Audition, Write, Raw };
    struct Case {
        const char* model;
        DC::Version firmware;
        Op op;
        bool streamed;
        std::uint8_t singleCommand; // of the one message when not streamed
    };
    // Auditions and writes have different thresholds on the Cendral JQ: a write already streams at
    // 1.82, while an audition streams at 1.83 and not at 1.82 with the third argument set. With
    // that argument a write goes as one message even at 1.90, yet the Parrow JQ streams an
    // audition at 0.1 with it. Quor and Ruvenna stay with one message at 99.0, so a high version
    // alone does not bring streaming.
    const Case cases[] = {
        {"Cendral JQ", DC::Version(1, 83), Op::Audition, true, 0},
        {"Cendral JQ", DC::Version(1, 82, true), Op::Audition, false, J::Audition},
        {"Parrow JQ", DC::Version(0, 1, true), Op::Audition, true, 0},
        {"Cendral JQ", DC::Version(1, 81), Op::Write, false, J::Set},
        {"Cendral JQ", DC::Version(1, 82), Op::Write, true, 0},
        {"Cendral JQ", DC::Version(1, 90, true), Op::Write, false, J::Set},
        {"Quor", DC::Version(99, 0), Op::Write, false, J::Set},
        {"Cendral JQ", DC::Version(1, 83), Op::Raw, true, 0},
        {"Ruvenna", DC::Version(99, 0), Op::Raw, false, J::Set},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.firmware.text + " op " + std::to_string(static_cast<int>(c.op)));
        // The firmware is given when the rig is built, so each row needs a pedal of its own.
        PresetFlowRig pedal(c.model, {}, c.firmware);
        const auto preset = livePreset(pedal);
        ASSERT_TRUE(preset);
        bool ok = false;
        switch (c.op) {
        case Op::Audition:
            ok = pedal.device->auditionPreset(preset, 12);
            break;
        case Op::Write:
            ok = pedal.device->setPreset(preset, 12);
            break;
        case Op::Raw:
            ok = pedal.device->setRawJSONPreset(PresetOps::json(*preset), 12);
            break;
        }
        EXPECT_TRUE(ok);
        const auto presetFrames = pedal.frames([](const Frame& f) { return f.tgt == kPreset; });
        EXPECT_EQ(pedal.frames(isBegin).size(), c.streamed ? 1u : 0u);
        if (!c.streamed) {
            // One message; on a loaded machine a late reply may have the
            // connection send that same message again.
            ASSERT_FALSE(presetFrames.empty());
            const auto raw = pedal.rawFrames([](const Frame& f) { return f.tgt == kPreset; });
            // Repeats of the first frame are accepted, but a frame with other bytes makes the
            // count smaller than the size and fails.
            EXPECT_EQ(std::count(raw.begin(), raw.end(), raw.front()), static_cast<std::ptrdiff_t>(raw.size()));
            EXPECT_EQ(presetFrames[0].cmd, c.singleCommand);
            EXPECT_EQ(presetFrames[0].idx, 1); // CURRENT, the slot as its index
            EXPECT_EQ(PresetFlowRig::slotOf(presetFrames[0]), 12);
        }
        // Only the two writing operations have to leave something in the slot; an audition is not
        // checked for it.
        if (c.op != Op::Audition) {
            EXPECT_TRUE(pedal.pedalSlot(12));
        }
    }
}

// Names with letters beyond ASCII: two bytes, three bytes, and four (an
// emoji, a surrogate pair as an escape).
const char* const kNamesBeyondAscii[] = {"Café", "日本", "Solo \xF0\x9F\x8E\xB8"};

// The engine's reading of the pedal's live state (GET STATE), as the device object types it.
std::shared_ptr<GetStateCommand> readLiveState(PresetFlowRig& pedal)
{
    // The callback has to be in place before the command is sent, and wait() must succeed before
    // front() is read. The caller gets null both when no completion arrives in time and when the
    // reply is of another type.
    WireTest::Completion read;
    auto get = std::make_shared<GetStateCommand>();
    get->callback = read.callback();
    pedal.rig.device->send(get);
    if (!read.wait())
        return nullptr;
    return std::dynamic_pointer_cast<GetStateCommand>(read.all().front());
}

TEST(DCDevicePresetWrites, NamesBeyondAsciiReachTheJQPedalsAndReadBackUnchanged)
{
    for (const std::string name : kNamesBeyondAscii) {
        SCOPED_TRACE(name);
        // The name is pasted in unescaped, which works as long as no name in the list holds a
        // quote or a backslash.
        const std::string state = R"({"preset name":")" + name + R"(","Mix":1})";
        {
            // A WRITE into a slot of a Parrow JQ, read back by the engine.
            PresetFlowRig pedal("Parrow JQ");
            EXPECT_TRUE(pedal.device->setPreset(pedal.presetFor(pedal.document(12, name, state)), 12));
            // The last stream is the one taken (a loaded machine may have the BEGIN sent twice).
            const auto streams = pedal.rig.responder->presetStreams();
            ASSERT_FALSE(streams.empty());
            EXPECT_TRUE(streams.back().complete);
            // On the wire the name is made of escapes, but the pedal's slot must hold the letters
            // themselves, so the two checks look for different spellings of the same name.
            EXPECT_NE(streams.back().text.find("\\u"), std::string::npos) << "sent as escapes: " << streams.back().text;
            const auto kept = pedal.pedalSlot(12);
            ASSERT_TRUE(kept);
            EXPECT_NE(kept->find("\"name\":\"" + name + "\""), std::string::npos) << "the pedal keeps: " << *kept;
            // Cleared first, so that the wait is met by the read that follows and not by an event
            // left from the write.
            pedal.events.clear();
            pedal.device->readPreset(12);
            ASSERT_TRUE(pedal.waitForEvent(4));
            const auto read = pedal.device->mPresetList.find(12);
            ASSERT_TRUE(read && *read);
            EXPECT_EQ((*read)->getName(), name);
        }
        {
            // An audition on a Cendral JQ: the pedal plays it, and its live state reads back.
            PresetFlowRig pedal("Cendral JQ", {}, DC::Version(1, 83));
            EXPECT_TRUE(pedal.device->auditionPreset(pedal.presetFor(pedal.document(5, name, state)), 5));
            const auto streams = pedal.rig.responder->presetStreams();
            ASSERT_FALSE(streams.empty());
            EXPECT_TRUE(streams.back().complete);
            std::optional<std::string> live;
            pedal.rig.responder->withStore(
                [&](PedalSim::JsonPedalStore& store) { live = store.member(kState, "preset name"); });
            // The quotes belong to the expected value, as the store returns the member's JSON
            // text.
            EXPECT_EQ(live, "\"" + name + "\"");
            const auto read = readLiveState(pedal);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->getPresetName(), name);
        }
    }
}

TEST(DCDevicePresetWrites, APresetThatCannotBeMadeSevenBitIsNotBegun)
{
    PresetFlowRig pedal("Parrow JQ");
    // The byte 0xFF cannot occur in UTF-8, so the text cannot be turned into escapes. The failure
    // has to come before the BEGIN, or the pedal would be left with an open stream.
    EXPECT_FALSE(pedal.device->auditionPreset(presetOf("{\"7\":{\"info\":{\"name\":\"a\xFF\"},\"state\":{}}}"), 7));
    EXPECT_TRUE(pedal.frames(isBegin).empty());
    EXPECT_TRUE(pedal.rig.log.hasErrorContaining("auditionPreset: the preset is not JSON in UTF-8"));
}

TEST(DCDevicePresetWrites, ARefusedChunkEndsTheWriteAndKeepsTheSlotChanged)
{
    PedalSim::JsonSysexOptions options;
    options.nackPresetStreamFrame = 1; // the first chunk
    PresetFlowRig pedal("Parrow JQ", options);
    auto slot = pedal.putSlot(4, "Room", true);
    // The live state names slot 4 as its source, so the test can follow the slot's mark and the
    // device's mark together: both stay after the refusal and both go after the second write.
    pedal.device->mCurrentState->setSourcePresetId(PresetOps::uuid(*slot));
    pedal.device->markChanged(true);
    pedal.events.clear();

    pedal.device->writeChangedPresets();
    // The report counts the slots the write went through, not those the pedal took: it is 1 here
    // and 1 again after the retry.
    EXPECT_EQ(pedal.waitForWriteReport(), 1);
    EXPECT_TRUE(pedal.frames([](const Frame& f) { return f.cmd == J::End; }).empty());
    // Exactly one frame means that the refused chunk is neither repeated nor followed by another.
    EXPECT_EQ(pedal.frames(PresetFlowRig::is(J::Set, kPreset)).size(), 1u);
    EXPECT_FALSE(pedal.rig.device->isExcludedFromScan());
    EXPECT_EQ(pedal.device->polingState(), DC::DCDevice::PolingState::RUNNING);
    EXPECT_TRUE(slot->getIsChanged());
    EXPECT_TRUE(pedal.device->isChanged());
    // WRITE stays available, announced once the write has ended.
    ASSERT_TRUE(pedal.waitForEvent(503));
    EXPECT_TRUE(pedal.device->isWriteButtonEnabled());
    // The slot returns to IDLE after a failure too; the changed mark, not this state, tells that
    // it is still unsaved.
    EXPECT_EQ(presetStates(pedal.events), (std::vector<std::map<std::int32_t, PresetState>>{{{4, PresetState::WRITING}},
                                                                                            {{4, PresetState::IDLE}}}));
    EXPECT_TRUE(pedal.rig.log.hasErrorContaining("did not take preset 4"));
    EXPECT_FALSE(pedal.pedalSlot(4));

    // The next WRITE sends it again and, taken, it is clean.
    PedalSim::JsonSysexOptions fixed;
    pedal.rig.responder->setOptions(fixed);
    // The first write left a report behind, which would satisfy the next wait before the retry had
    // ended.
    pedal.clearWriteReports();
    pedal.device->writeChangedPresets();
    EXPECT_EQ(pedal.waitForWriteReport(), 1);
    EXPECT_FALSE(slot->getIsChanged());
    EXPECT_FALSE(pedal.device->isChanged());
    EXPECT_TRUE(pedal.pedalSlot(4));
}

TEST(DCDevicePresetWrites, WriteSendsEveryChangedSlotAndReportsTheCount)
{
    PresetFlowRig pedal("Quor");
    auto first = pedal.putSlot(3, "First", true);
    auto second = pedal.putSlot(5, "Second", true);
    // Put without the changed flag, so neither a WRITING state nor a frame may appear for slot 6.
    pedal.putSlot(6, "Untouched");
    pedal.events.clear();

    pedal.device->writeChangedPresets();
    EXPECT_EQ(pedal.waitForWriteReport(), 2);
    // Both slots are announced as WRITING in one event, then each turns IDLE in an event of its
    // own, in slot order.
    EXPECT_EQ(presetStates(pedal.events),
              (std::vector<std::map<std::int32_t, PresetState>>{{{3, PresetState::WRITING}, {5, PresetState::WRITING}},
                                                                {{3, PresetState::IDLE}},
                                                                {{5, PresetState::IDLE}}}));
    std::vector<int> written;
    for (const auto& frame : pedal.frames(PresetFlowRig::is(J::Set, kPreset)))
        written.push_back(PresetFlowRig::slotOf(frame));
    EXPECT_EQ(written, (std::vector<int>{3, 5}));
    EXPECT_FALSE(first->getIsChanged());
    EXPECT_FALSE(second->getIsChanged());
    ASSERT_TRUE(pedal.pedalSlot(5));
    EXPECT_NE(pedal.pedalSlot(5)->find("\"Second\""), std::string::npos);
}

TEST(DCDevicePresetWrites, SavingAvoidsANameAnotherSlotHolds)
{
    struct Case {
        const char* model;
        const char* stored;
    };
    // The name given on a clash depends on the model: a number in brackets on the Quor, a bare
    // number on the Cendral JQ, and no change on the Parrow JQ. "Room (1) Hall" in slot 8 does not
    // keep "Room (1)" from being used, so a shared beginning is no clash.
    for (const Case c : {Case{"Quor", "Room (1)"}, Case{"Cendral JQ", "Room 1"}, Case{"Parrow JQ", "Room"}}) {
        SCOPED_TRACE(c.model);
        PresetFlowRig pedal(c.model);
        pedal.putSlot(3, "Room");
        pedal.putSlot(8, "Room (1) Hall");
        auto preset = livePreset(pedal);
        preset->setName("Room", true);
        // Set beforehand, so that the later check proves the save cleared the mark.
        pedal.device->markChanged(true);
        pedal.device->savePreset(3, preset);
        const auto slot = pedal.device->mPresetList.find(3);
        ASSERT_TRUE(slot && *slot);
        EXPECT_EQ((*slot)->getName(), c.stored);
        EXPECT_FALSE(pedal.device->isChanged());
        ASSERT_TRUE(pedal.pedalSlot(3));
        // With the quotes in the search text, "Room" cannot be found inside a longer name such as
        // "Room 1".
        EXPECT_NE(pedal.pedalSlot(3)->find(std::string("\"") + c.stored + "\""), std::string::npos);
    }
}

TEST(DCDevicePresetWrites, ASaveThePedalRefusesKeepsTheMarks)
{
    PresetFlowRig pedal("Quor");
    pedal.putSlot(3, "Room");
    pedal.rig.responder->addFault(J::Set, kPreset,
                                  PedalSim::JsonPedalFault{PedalSim::JsonPedalFault::Kind::Nack, {}, -1});
    pedal.device->markChanged(true);
    auto preset = livePreset(pedal);
    preset->setName("Hall", true);
    pedal.device->savePreset(3, preset);
    EXPECT_TRUE(pedal.device->isChanged());
    // The list must still hold the old preset: "Hall" may replace "Room" only once the pedal has
    // taken it.
    EXPECT_EQ((*pedal.device->mPresetList.find(3))->getName(), "Room");
    EXPECT_TRUE(pedal.rig.log.hasErrorContaining("savePreset"));
}

} // namespace
