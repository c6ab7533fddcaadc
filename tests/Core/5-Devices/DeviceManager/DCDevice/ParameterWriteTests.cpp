#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "ParameterTables/CendralJQStates.h"

#include "Core/5-Devices/DeviceManager/DCDevice/PresetFlowRig.h"

#include <gtest/gtest.h>

using namespace PresetFlow;
using Fault = PedalSim::JsonPedalFault;

namespace {

std::string textOf(const Frame& frame) { return std::string(frame.data.begin(), frame.data.end()); }

// Everything the pedal was sent after the rig settled: a GET INFO marks the end.
struct Sent {
    std::vector<Frame> frames;
    std::vector<PedalSim::Message> controlChanges;
};

Sent sentBy(PresetFlowRig& pedal, const std::function<void()>& write)
{
    pedal.rig.pedal->clearReceived();
    write();
    // The connection sends in order: once the probe is answered, the writes before it are in.
    WireTest::Completion completion;
    auto probe = std::make_shared<MidiCommand>(CMD::GET, TGT::INFO, IDX::ALL);
    probe->callback = completion.callback();
    pedal.rig.device->send(probe);
    EXPECT_TRUE(completion.wait());
    Sent sent;
    for (const auto& r : pedal.rig.pedal->received()) {
        if (const auto frame = J::parse(r.bytes); frame && !(frame->cmd == J::Get && frame->tgt == 4))
            sent.frames.push_back(*frame);
        else if (!r.bytes.empty() && (r.bytes[0] & 0xF0) == 0xB0)
            sent.controlChanges.push_back(r.bytes);
    }
    return sent;
}

void setLive(DC::DCDevice& device, const std::string& name, std::int32_t value)
{
    const auto state = device.getCurrentStatePtr();
    ASSERT_TRUE(state->getParameterValue(name)) << name;
    state->setParameterValue(name, value, false);
}

std::int32_t wordNumber(const std::string& name, const std::string& word)
{
    for (const auto& [number, text] : CendralJQStates::statesReverseMaps().at(name))
        if (text == word)
            return number;
    ADD_FAILURE() << word;
    return -1;
}

} // namespace

TEST(DCParameterWrites, EachTargetGoesOutInItsOwnForm)
{
    {
        // The Tobb's configuration switch is a control change, the low seven bits of the value.
        PresetFlowRig tobb("Tobb");
        const auto sent = sentBy(tobb, [&] { tobb.device->setParameterHardware("Config", 130); });
        EXPECT_TRUE(sent.frames.empty());
        ASSERT_EQ(sent.controlChanges.size(), 1u);
        EXPECT_EQ(sent.controlChanges[0], (PedalSim::Message{0xB0, 22, 2}));
        EXPECT_TRUE(tobb.device->isChanged());
    }
    {
        // The pedal counts MIDI channels from 1.
        PresetFlowRig ruvenna("Ruvenna");
        const auto sent = sentBy(ruvenna, [&] { ruvenna.device->setParameterHardware("MIDI Channel", 0); });
        ASSERT_EQ(sent.frames.size(), 1u);
        EXPECT_EQ(sent.frames[0].cmd, J::Set);
        EXPECT_EQ(sent.frames[0].tgt, kConfig);
        EXPECT_NE(textOf(sent.frames[0]).find(R"("MIDI Channel":1)"), std::string::npos) << textOf(sent.frames[0]);
        EXPECT_EQ(ruvenna.device->getActiveControl(), "MIDI Channel");
        // A parameter the live state does not know is not sent.
        EXPECT_TRUE(sentBy(ruvenna, [&] { ruvenna.device->setParameterHardware("No Such Thing", 1); }).frames.empty());
    }
}

TEST(DCParameterWrites, JQChannelParametersCarryTheirOwnChannelOnly)
{
    PresetFlowRig parrow("Parrow JQ");
    const auto report = [&](const std::string& channels) {
        parrow.device->processInput(message(parrow, J::Set, kState, R"({"state":{"channel":)" + channels + "}}"));
    };
    // The write's frame; a report may have the device write its active
    // channel beside it.
    const auto written = [&](const std::string& name, int value) {
        const auto sent = sentBy(parrow, [&] { parrow.device->setParameterHardware(name, value); });
        std::vector<std::string> writes;
        for (const auto& frame : sent.frames)
            if (textOf(frame).find(R"("channel":[)") != std::string::npos)
                writes.push_back(textOf(frame));
        EXPECT_EQ(writes.size(), 1u) << name;
        return writes.empty() ? std::string() : writes.front();
    };
    const auto expectWrite = [&](const std::string& name, int value, const std::string& channels) {
        const std::string text = written(name, value);
        EXPECT_NE(text.find(R"("channel":)" + channels), std::string::npos) << name << ": " << text;
    };

    // The pedal holds DIGITAL and ICE and reports them: each channel's write
    // carries its own effect, and only its own.
    const auto pedalHolds = [&](const std::string& first, const std::string& second) {
        parrow.rig.responder->withStore([&](PedalSim::JsonPedalStore& store) {
            store.setLive("[1]TYPE", "\"" + first + "\"");
            store.setLive("[2]TYPE", "\"" + second + "\"");
        });
        report(R"([{"TYPE":")" + first + R"("},{"TYPE":")" + second + R"("}])");
    };
    pedalHolds("DIGITAL", "ICE");
    expectWrite("[2]MIX", 77, R"([{},{"TYPE":"ICE","MIX":77}])");
    expectWrite("[1]REPEATS", 12, R"([{"TYPE":"DIGITAL","REPEATS":12},{}])");

    // A word the engine lacks: the live state still holds ICE, but channel
    // 2's effect is unknown, and its writes must not rewrite it; channel 1
    // still carries its own.
    pedalHolds("DIGITAL", "NEWFX");
    expectWrite("[2]MIX", 40, R"([{},{"MIX":40}])");
    expectWrite("[1]REPEATS", 13, R"([{"TYPE":"DIGITAL","REPEATS":13},{}])");

    // A change of the effect itself always names the chosen one.
    setLive(*parrow.device, "[2]TYPE", 2);
    expectWrite("[2]TYPE", 2, R"([{},{"TYPE":"ICE"}])");

    // LEDs are the application's own: never sent.
    EXPECT_TRUE(sentBy(parrow, [&] { parrow.device->setParameterHardware("A_LED", 3); }).frames.empty());

    // "A" of the Cendral JQ presses the footswitch and sends nothing else.
    PresetFlowRig cendral("Cendral JQ");
    cendral.device->setParameterHardware("A", 1);
    ASSERT_TRUE(cendral.rig.pedal->waitForMessage(PedalSim::Message{0xB0, 80, 127}, 5s));
    EXPECT_TRUE(cendral.frames([](const Frame& f) { return f.cmd == J::Set; }).empty());
}

TEST(DCParameterWrites, ValueGetterNeedsTableValueAndWord)
{
    const StatesReverseMap words{{"TYPE", {{0, "ROOM"}, {1, "HALL"}}}};
    using V = DC::BaseDevice::Values;
    struct Case {
        V values;
        std::string prefix;
        std::string expected;
    } cases[] = {
        {{{"[1]type", 1}}, "[1]", "HALL"},
        {{{"[1]TYPE", 0}}, "[1]", "ROOM"}, // the live values keep the record's spelling
        {{{"[1]type", 1}}, "[2]", ""},     // no value
        {{{"[1]type", 9}}, "[1]", ""},     // no word
    };
    for (const auto& c : cases)
        EXPECT_EQ(DC::DCDevice::valueGetter("TYPE", c.prefix, words, c.values), c.expected);
    EXPECT_EQ(DC::DCDevice::valueGetter("DUAL", "", words, {{"dual", 1}}), "");
}

TEST(DCParameterWrites, ExpressionWriteSkipsStateReportsOnlyWhenAcknowledged)
{
    PresetFlowRig quor("Quor");
    const auto assignments = quor.device->getDefaultExpressionMap();

    quor.device->setExpressionParameterHardware(assignments, false);
    EXPECT_EQ(quor.device->mExpressionSkipRounds.load(), 3);

    quor.device->mExpressionSkipRounds = 0;
    quor.rig.responder->addFault(J::Set, kState, Fault{Fault::Kind::Nack});
    quor.device->setExpressionParameterHardware(assignments, false);
    EXPECT_EQ(quor.device->mExpressionSkipRounds.load(), 0);
    EXPECT_TRUE(quor.rig.log.hasErrorContaining("setExpressionParameterHardware: the pedal did not acknowledge"));

    quor.rig.responder->addFault(J::Set, kState, Fault{Fault::Kind::Drop, {}, -1});
    quor.device->setExpressionParameterHardware(assignments, false);
    EXPECT_EQ(quor.device->mExpressionSkipRounds.load(), 0);
    EXPECT_TRUE(quor.rig.log.waitFor([](const MidiLog::MidiLogEntry& e) {
        return e.isError && e.message == "timeout! setExpressionParameterHardware";
    }));
}

TEST(DCParameterWrites, AssignmentToP1IsSentRecordedAndBoundedWhenUnanswered)
{
    PresetFlowRig cendral("Cendral JQ");
    auto& device = *cendral.device;
    const auto state = device.getCurrentStatePtr();
    setLive(device, "[1]TYPE", wordNumber("TYPE", "HALL"));

    // No slot current: nothing happens.
    state->mCurrentPresetNumber = -1;
    EXPECT_TRUE(sentBy(cendral, [&] { device.sendParameterAssignment("[1]HALL Decay", 1); }).frames.empty());

    // The slot must lie within the slots read.
    DeviceTest::fillSlots(device, 10);
    const auto slot = cendral.putSlot(
        4, "Cave", false,
        R"({"channel":[{"TYPE":"HALL","Param1":"Mix","Param2":"Mix"},{"TYPE":"ROOM","Param1":"Mix","Param2":"Mix"}]})");
    state->mCurrentPresetNumber = 4;
    state->setSourcePresetId(PresetOps::uuid(*slot));
    const auto sent = sentBy(cendral, [&] { device.sendParameterAssignment("[1]HALL Decay", 1); });
    ASSERT_EQ(sent.frames.size(), 1u);
    const std::string text = textOf(sent.frames[0]);
    EXPECT_NE(text.find(R"("Param1":"Decay")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("TYPE":"HALL")"), std::string::npos) << text;
    EXPECT_EQ(device.parametersAssignment().p1Channel1, "[1]HALL Decay");
    EXPECT_TRUE(device.isChanged());

    // The slot's preset carries the assignment and is the current preset.
    EXPECT_NE(PresetOps::json(*slot).find(R"("Param1":"Decay")"), std::string::npos) << PresetOps::json(*slot);
    const auto preset = state->currentPresetCopyWithUUID();
    ASSERT_TRUE(preset);
    EXPECT_EQ(PresetOps::uuid(*preset), PresetOps::uuid(*slot));
    EXPECT_NE(PresetOps::json(*preset).find(R"("Param1":"Decay")"), std::string::npos);

    // A refusal records nothing in the preset and leaves the device as it was.
    device.markChanged(false);
    const std::string before = PresetOps::json(*slot);
    cendral.rig.responder->addFault(J::Set, kState, Fault{Fault::Kind::Nack});
    device.sendParameterAssignment("[1]HALL Size", 2);
    EXPECT_FALSE(device.isChanged());
    EXPECT_EQ(PresetOps::json(*slot), before);
    EXPECT_TRUE(cendral.rig.log.hasErrorContaining("sendParameterAssignment: the pedal did not acknowledge"));

    // A silent pedal whose tries outlast the wait: the wait ends and says so.
    auto timing = WireTest::ConnectionRig::fastTiming();
    timing.replyTimeoutMs = 1000;
    cendral.rig.device->setTiming(timing);
    cendral.rig.responder->addFault(J::Set, kState, Fault{Fault::Kind::Drop, {}, -1});
    device.sendParameterAssignment("[2]ROOM Size", 2);
    EXPECT_TRUE(cendral.rig.log.waitFor(
        [](const MidiLog::MidiLogEntry& e) { return e.isError && e.message == "timeout! sendParameterAssignment"; }));
    EXPECT_EQ(device.parametersAssignment().p2Channel2, "[2]ROOM Size");
    EXPECT_FALSE(device.isChanged());
}

TEST(DCParameterWrites, ImpulseIsWrittenAsTextAndMarksTheSlot)
{
    PresetFlowRig cendral("Cendral JQ");
    auto& device = *cendral.device;
    const auto state = device.getCurrentStatePtr();
    setLive(device, "[1]TYPE", wordNumber("TYPE", "IMPULSE"));
    setLive(device, "[2]TYPE", wordNumber("TYPE", "HALL"));
    DeviceTest::fillSlots(device, 10);
    const auto slot = cendral.putSlot(3, "Room");
    state->mCurrentPresetNumber = 3;

    const auto sent = sentBy(cendral, [&] { device.setImpulse("[1]IMPULSE", R"(/ir/a "b".flac)"); });
    ASSERT_EQ(sent.frames.size(), 1u);
    const std::string text = textOf(sent.frames[0]);
    EXPECT_NE(text.find(R"("channel":[{"TYPE":"IMPULSE","IMPULSE":"/ir/a \"b\".flac"},{}])"), std::string::npos)
        << text;
    EXPECT_TRUE(slot->getIsChanged());
}
