/*
 * Checks byte for byte how MIDI commands, control changes and program changes become frames, and
 * how frames are read back. Building tests set a command's public fields and compare getData()
 * with a literal frame; parsing tests go from a literal frame to fields or to an exception's text.
 * The stream tests cut one large command into start, chunk and stop frames, then join received
 * pieces into a new command. The tests share no state and can run in any order.
 */
#include "DeviceManager/MidiComand.h"
#include "DeviceManager/MidiDevice/MidiStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

Bytes frameOf(std::initializer_list<int> bytes)
{
    Bytes out;
    for (int b : bytes)
        out.push_back(static_cast<unsigned char>(b));
    return out;
}

// A command whose payload is its `payload` field, sliced as concrete commands do.
class PayloadCommand : public MidiCommand {
public:
    using MidiCommand::MidiCommand;
    // A negative offset or a length below one asks for the whole payload. Otherwise the slice is
    // cut at the payload's end: with five bytes, offset 3 and length 10 give bytes 3 and 4, and
    // offset 9 gives nothing.
    Bytes getPayloadData(int offset, int length) override
    {
        if (offset < 0 || length < 1)
            return payload;
        const auto from = std::min<std::size_t>(static_cast<std::size_t>(offset), payload.size());
        const auto to = std::min<std::size_t>(from + static_cast<std::size_t>(length), payload.size());
        return Bytes(payload.begin() + static_cast<std::ptrdiff_t>(from),
                     payload.begin() + static_cast<std::ptrdiff_t>(to));
    }
};

struct FrameCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    CMD cmd;
    TGT tgt;
    IDX idx;
    // -1 leaves the index pair out of the frame; 0 is a real index and is written as 00 00.
    int index;
    // With the flag set, a length of -1 still writes its pair, as 00 00.
    bool lengthFlag;
    int length;
    Bytes expected;
};

class FrameTest : public testing::TestWithParam<FrameCase> {};

// Index and length are split into two seven-bit bytes, high part first: 200 is 1 * 128 + 72, so 01
// 48, and 300 is 2 * 128 + 44, so 02 2C. Bits above the fourteenth drop out, so index 0x4005 gives
// the same pair as 5.
TEST_P(FrameTest, IsByteExact)
{
    const FrameCase& c = GetParam();
    MidiCommand command(c.cmd, c.tgt, c.idx);
    command.fidpid = 0x1305;
    command.channel = 2;
    command.index = c.index;
    command.lengthFlag = c.lengthFlag;
    command.length = c.length;
    EXPECT_EQ(command.getData(), c.expected);
}

// F0 00 01 55 13 05 39 02 CMD TGT IDX [index pair] [length pair] F7
INSTANTIATE_TEST_SUITE_P(
    Commands, FrameTest,
    testing::Values(
        FrameCase{"plain", CMD::GET, TGT::STATE, IDX::ALL, -1, false, -1,
                  frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x02, 0x01, 0x7F, 0xF7})},
        FrameCase{"index200", CMD::GET, TGT::PRESET, IDX::CURRENT, 200, false, -1,
                  frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x02, 0x06, 0x01, 0x01, 0x48, 0xF7})},
        FrameCase{"indexZero", CMD::LOAD, TGT::PRESET, IDX::CURRENT, 0, false, -1,
                  frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x04, 0x06, 0x01, 0x00, 0x00, 0xF7})},
        FrameCase{
            "lengthMinusOne", CMD::SET, TGT::PRESET, IDX::CURRENT, 3, true, -1,
            frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x01, 0x06, 0x01, 0x00, 0x03, 0x00, 0x00, 0xF7})},
        FrameCase{
            "length300", CMD::AUDITION, TGT::PRESET, IDX::CURRENT, 1, true, 300,
            frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x06, 0x06, 0x01, 0x00, 0x01, 0x02, 0x2C, 0xF7})},
        FrameCase{"indexAbove14Bits", CMD::GET, TGT::PRESET, IDX::CURRENT, 0x4000 + 5, false, -1,
                  frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x02, 0x06, 0x01, 0x00, 0x05, 0xF7})},
        FrameCase{"fileCommand", CMD::EXEC, TGT::FILE, IDX::CURRENT, -1, false, -1,
                  frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x05, 0x08, 0x01, 0xF7})},
        FrameCase{"debugTest", CMD::EXEC, TGT::DIAG, IDX::DBG_EXEC_TEST, -1, false, -1,
                  frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x05, 0x05, 0x70, 0xF7})}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// The numbers are written out again here so that renumbering an enumerator fails the test instead
// of moving both sides together. The command stands at byte 8, the target at 9 and the IDX value
// at 10.
TEST(MidiCommandValues, EveryTableValueGoesIntoItsByte)
{
    const std::pair<CMD, int> cmds[] = {
        {CMD::RSVD, 0},      {CMD::SET, 1},      {CMD::GET, 2},    {CMD::SUB, 3},   {CMD::LOAD, 4},
        {CMD::EXEC, 5},      {CMD::AUDITION, 6}, {CMD::BEGIN, 74}, {CMD::END, 76},  {CMD::INVALID_ALT, 122},
        {CMD::INVALID, 124}, {CMD::CANCEL, 125}, {CMD::ACK, 126},  {CMD::NACK, 127}};
    const std::pair<TGT, int> tgts[] = {{TGT::RSVD, 0}, {TGT::STATE, 1}, {TGT::CONFIG, 2}, {TGT::STORE, 3},
                                        {TGT::INFO, 4}, {TGT::DIAG, 5},  {TGT::PRESET, 6}, {TGT::CHANNEL, 7},
                                        {TGT::FILE, 8}, {TGT::USER, 16}, {TGT::MISC, 17}};
    const std::pair<IDX, int> idxs[] = {
        {IDX::NOTHING, 0}, {IDX::CURRENT, 1}, {IDX::PENDING, 2}, {IDX::DBG_EXEC_TEST, 112}, {IDX::ALL, 127}};
    for (auto [cmd, value] : cmds)
        EXPECT_EQ(MidiCommand(cmd, TGT::STATE, IDX::CURRENT).getData().at(8), value);
    for (auto [tgt, value] : tgts)
        EXPECT_EQ(MidiCommand(CMD::GET, tgt, IDX::CURRENT).getData().at(9), value);
    for (auto [idx, value] : idxs)
        EXPECT_EQ(MidiCommand(CMD::GET, TGT::STATE, idx).getData().at(10), value);
    // AUDITION and FILE have bytes of their own in a frame but no name, so the name functions
    // cannot tell such values apart.
    EXPECT_STREQ(cmdName(CMD::AUDITION), "undefined");
    EXPECT_STREQ(cmdName(CMD::NACK), "NACK");
    EXPECT_STREQ(tgtName(TGT::FILE), "undefined");
    EXPECT_STREQ(idxName(IDX::DBG_EXEC_TEST), "DBG_EXEC_TEST");
}

TEST(MidiCommandFrame, CarriesThePayloadBeforeTheEnd)
{
    PayloadCommand command(CMD::SET, TGT::STATE, IDX::CURRENT);
    command.fidpid = 0x1701;
    command.payload = {'{', '}'};
    EXPECT_EQ(command.getData(),
              frameOf({0xF0, 0x00, 0x01, 0x55, 0x17, 0x01, 0x39, 0x00, 0x01, 0x01, 0x01, '{', '}', 0xF7}));
}

TEST(ChannelMessages, ControlAndProgramChangeFrames)
{
    MidiCC cc(7, 100);
    cc.channel = 2;
    EXPECT_EQ(cc.getData(), frameOf({0xB2, 0x07, 0x64}));
    cc.channel = 0x13; // only the low four bits are a channel
    EXPECT_EQ(cc.getData(), frameOf({0xB3, 0x07, 0x64}));

    // A program change leaves its channel out: channel 9 still gives status C0, unlike the control
    // change above. The program keeps its low seven bits, so 0x85 goes out as 05.
    MidiPC pc(5);
    pc.channel = 9;
    EXPECT_EQ(pc.getData(), frameOf({0xC0, 0x05}));
    EXPECT_EQ(MidiPC(0x85).getData(), frameOf({0xC0, 0x05}));
}

TEST(MidiCommandParse, ReadsStatusAndDataFrames)
{
    // This ACK has neither a target nor an IDX byte. They read as RSVD and ABSENT, so a missing
    // IDX byte stays distinct from NOTHING, which is the value 0.
    MidiCommand ack(frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x03, 0x7E, 0xF7}));
    EXPECT_EQ(ack.cmd, CMD::ACK);
    EXPECT_EQ(ack.idx, IDX::ABSENT);
    EXPECT_EQ(ack.tgt, TGT::RSVD);
    EXPECT_TRUE(ack.payload.empty());
    EXPECT_EQ(ack.fidpid, 0x1305);
    EXPECT_EQ(ack.channel, 3);

    MidiCommand set(frameOf(
        {0xF0, 0x00, 0x01, 0x55, 0x18, 0x82, 0x39, 0x00, 0x01, 0x06, 0x02, 0x00, 0x01, 0x00, 0x02, 'a', 'b', 0xF7}));
    EXPECT_EQ(set.fidpid, 0x1802); // the product byte is read as 7 bits
    EXPECT_EQ(set.cmd, CMD::SET);
    EXPECT_EQ(set.tgt, TGT::PRESET);
    EXPECT_EQ(set.idx, IDX::PENDING);
    // Everything after the IDX byte stays in the payload as it came: 00 01 and 00 02 are not split
    // off as index and length.
    EXPECT_EQ(set.payload, frameOf({0x00, 0x01, 0x00, 0x02, 'a', 'b'}));

    // Too short for target or index: nothing is read past the frame.
    MidiCommand shortGet(frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x02, 0xF7}));
    EXPECT_EQ(shortGet.tgt, TGT::RSVD);
    EXPECT_EQ(shortGet.idx, IDX::ABSENT);
    MidiCommand noIdx(frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x02, 0x06, 0xF7}));
    EXPECT_EQ(noIdx.tgt, TGT::PRESET);
    EXPECT_EQ(noIdx.idx, IDX::ABSENT);
    EXPECT_TRUE(noIdx.payload.empty());
}

TEST(MidiCommandParse, RefusesMalformedFramesWithTheirTexts)
{
    // The first frame has nine bytes, one fewer than the shortest accepted above. The others have
    // ten and one wrong byte each: the first, the last, byte 6 and byte 3.
    const std::pair<Bytes, std::string> cases[] = {
        {frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x7E, 0xF7}), "Wrong message size"},
        {frameOf({0xF1, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x7E, 0xF7}), "Not a sysex message"},
        {frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x7E, 0xF6}), "Not a sysex message"},
        {frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x40, 0x00, 0x7E, 0xF7}), "Don't conform protocol"},
        {frameOf({0xF0, 0x00, 0x01, 0x56, 0x13, 0x05, 0x39, 0x00, 0x7E, 0xF7}), "Don't conform protocol"},
    };
    for (const auto& [bytes, text] : cases) {
        try {
            MidiCommand command(bytes);
            ADD_FAILURE() << "accepted a frame that should fail with " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), text);
        }
    }
}

TEST(MidiCCParse, RefusesMalformedMessages)
{
    // B1, a control change on the next channel, is refused as well. 0x80 is the first value beyond
    // a data byte's range.
    const std::pair<Bytes, std::string> cases[] = {
        {frameOf({0xB0, 0x07}), "Wrong message size"},
        {frameOf({0xB1, 0x07, 0x01}), "Not a CC"},
        {frameOf({0xB0, 0x80, 0x01}), "Midi byte out of range"},
    };
    for (const auto& [bytes, text] : cases) {
        try {
            MidiCC change(bytes);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), text);
        }
    }
}

TEST(MidiCommandWait, WithoutReplyAcknowledgesAtOnce)
{
    MidiCommand command(CMD::SET, TGT::CONFIG, IDX::CURRENT);
    command.replyExpected = false;
    command.sendPause = 500; // capped at 50 ms
    int calls = 0;
    // Starts out non-null, so the null check below proves that the callback was handed null and
    // did not just leave the pointer alone.
    std::shared_ptr<MidiCommand> received = std::make_shared<MidiCommand>(CMD::RSVD, TGT::RSVD, IDX::NOTHING);
    command.callback = [&](std::shared_ptr<MidiCommand> reply) {
        ++calls;
        received = reply;
    };
    SyncSource source;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(command.waitForResponse(source));
    // Well short of the 500 ms asked for, which it would wait out uncapped.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, nullptr);
    // The callback gets null, yet getResponse() holds an ACK with the command's own target and
    // IDX, so code that reads the response finds one although no frame arrived.
    ASSERT_NE(command.getResponse(), nullptr);
    EXPECT_EQ(command.getResponse()->cmd, CMD::ACK);
    EXPECT_EQ(command.getResponse()->tgt, TGT::CONFIG);
    EXPECT_EQ(command.getResponse()->idx, IDX::CURRENT);
}

TEST(MidiCommandWait, TimesOutWithoutReply)
{
    MidiCommand command(CMD::GET, TGT::STATE, IDX::ALL);
    SyncSource source;
    source.timeout = 30;
    EXPECT_FALSE(command.waitForResponse(source));
    EXPECT_FALSE(command.isFinished());
}

TEST(Helpers, LegacyFamilyAndSevenBitData)
{
    EXPECT_TRUE(isLegacyDevice(0x1201));
    EXPECT_FALSE(isLegacyDevice(0x1305));
    // The framing bytes F0 and F7 do not count, though both are above 0x7F. Data bytes do: 0x80
    // already fails, and so does the C8 in a control change.
    EXPECT_TRUE(hasSevenBitData(frameOf({0xF0, 0x00, 0x7F, 0xF7})));
    EXPECT_FALSE(hasSevenBitData(frameOf({0xF0, 0x00, 0x80, 0xF7})));
    EXPECT_FALSE(hasSevenBitData(frameOf({0xB0, 0xC8, 0x01})));
}

TEST(StreamCommands, FramesAndChunks)
{
    auto command = std::make_shared<PayloadCommand>(CMD::SET, TGT::PRESET, IDX::CURRENT);
    command->fidpid = 0x1305;
    command->index = 4;
    command->lengthFlag = true;
    // One byte more than a chunk holds, which forces a second chunk of a single byte.
    command->payload.assign(0x6001, 'x');
    const std::size_t whole = command->getData().size(); // 11 + 2 + 2 + 0x6001 + 1

    MidiOutputStream stream(command, 0x6000);
    EXPECT_EQ(stream.total, 0x6001u);
    auto start = stream.getStartCommand();
    const Bytes startFrame = start->getData();
    // The start frame announces the size of the whole frame, not of the payload, and keeps
    // fourteen bits of it: 11 + 2 + 2 + 24577 + 1 is 24593, or 0x6011, which goes out as 40 11.
    const Bytes expectedStart = frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x4A, 0x06, 0x01, 0x00, 0x04,
                                         static_cast<int>((whole >> 7) & 0x7F), static_cast<int>(whole & 0x7F), 0xF7});
    EXPECT_EQ(startFrame, expectedStart);

    std::vector<std::size_t> chunkSizes;
    while (!stream.isFinished()) {
        const Bytes chunk = stream.getCommand()->getData();
        // A chunk frame is 11 header bytes, its data and F7. Anything shorter than 12 would send
        // the iterators below past the end or wrap the unsigned subtraction.
        ASSERT_GE(chunk.size(), 12u);
        EXPECT_EQ(Bytes(chunk.begin(), chunk.begin() + 11),
                  frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x01, 0x06, 0x02}));
        chunkSizes.push_back(chunk.size() - 12);
        stream.next();
    }
    EXPECT_EQ(chunkSizes, (std::vector<std::size_t>{0x6000, 1}));
    EXPECT_EQ(StopStreamCommand().getData(), frameOf({0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x4C, 0xF7}));

    // A slice past the end builds nothing.
    EXPECT_TRUE(ChunkStreamCommand(command, 0x7000, 0x6000).getData().empty());
}

TEST(StreamCommands, InputStreamJoinsIntoACopyAndLeavesTheReadAsItWas)
{
    auto command = std::make_shared<MidiCommand>(CMD::GET, TGT::PRESET, IDX::CURRENT);
    command->index = 9;
    command->fidpid = 0x1305;
    MidiInputStream stream(command);
    stream.push({'a', 'b'});
    stream.push({'c'});
    // The request made from a running stream repeats the read's command and target, but with
    // PENDING in place of CURRENT.
    auto pended = stream.getPendedRequest();
    EXPECT_EQ(pended->cmd, CMD::GET);
    EXPECT_EQ(pended->tgt, TGT::PRESET);
    EXPECT_EQ(pended->idx, IDX::PENDING);

    // The joined pieces come back as a SET that keeps the read's target, index and fidpid.
    auto whole = stream.finish();
    EXPECT_EQ(whole->cmd, CMD::SET);
    EXPECT_EQ(whole->tgt, TGT::PRESET);
    EXPECT_EQ(whole->index, 9);
    EXPECT_EQ(whole->fidpid, 0x1305);
    EXPECT_EQ(whole->payload, frameOf({'a', 'b', 'c'}));
    EXPECT_EQ(whole->state, State::COMPLETE);
    // The read itself is untouched: sent again, it is the same GET.
    EXPECT_EQ(command->cmd, CMD::GET);
    EXPECT_TRUE(command->payload.empty());

    // Dropping the pieces does not end the stream's use: finish() still returns a command, with an
    // empty payload.
    stream.discard();
    EXPECT_TRUE(stream.finish()->payload.empty());
}

} // namespace
