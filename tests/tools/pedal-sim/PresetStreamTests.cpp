/*
 * Drives a simulated Parrow JQ through the preset stream exchange, a BEGIN frame, text chunks and
 * an end frame, and checks the status the pedal gives back. Small helpers build the frames, and
 * answer() sends one and reads its status, so a test reads as a dialogue. What came of a stream is
 * then looked up through the responder, in its list of streams and in the store behind it. Whether
 * a frame is accepted depends on those sent before it, so the order of calls within a test
 * matters. The last test works on the store alone, without pedal or frames.
 */
#include "HubPedalTest.h"
#include "JsonSysex.h"

#include <gtest/gtest.h>

using namespace PedalSim;
using namespace std::chrono_literals;
namespace J = PedalSim::JsonSysex;

namespace {

constexpr std::uint8_t kState = 1, kPreset = 6, kUser = 16;
constexpr std::uint16_t kParrow = 0x1802;

Message frame(std::uint8_t cmd, std::uint8_t idx, const Message& data)
{
    return J::build(kParrow, 0x7F, cmd, kPreset, idx, data);
}
Message begin(int slot)
{
    Message data;
    J::appendPair(data, static_cast<unsigned>(slot));
    return frame(J::Begin, 1, data);
}
// The payload is two pairs, slot then length, followed by the raw text. The length is the text's
// own size unless lengthGiven is zero or more, which lets a test send a wrong one: "abc" with 4
// claims a byte that is not there.
Message chunk(std::uint8_t cmd, int slot, const std::string& text, int lengthGiven = -1)
{
    Message data;
    J::appendPair(data, static_cast<unsigned>(slot));
    J::appendPair(data, static_cast<unsigned>(lengthGiven < 0 ? static_cast<int>(text.size()) : lengthGiven));
    data.insert(data.end(), text.begin(), text.end());
    return frame(cmd, J::Pending, data);
}
// Spelled out in bytes: 0x18 0x02 is kParrow, 0x06 is kPreset, and the command 0x4C stands at
// index 8, the place where answer() finds the status of a reply.
const Message end{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x39, 0x7F, 0x4C, 0x06, 0x02, 0xF7};

class PresetStreamTest : public HubPedalTest {
protected:
    void SetUp() override
    {
        const Model model = findModel("Parrow JQ").value();
        pedal = std::make_shared<SimPedal>(PedalConfig{model, 0, "0105", defaultSerial(model)});
        responder = JsonSysexResponder::installPedal(*pedal);
        plugAndOpen();
    }
    // The status the pedal answers a frame with.
    std::uint8_t answer(const Message& m)
    {
        // Emptied first, or a reply left over from an earlier frame would be taken for this one's.
        clearInbox();
        out->sendMessage(m);
        const auto got = waitForInbox(1, 1000ms);
        // A timeout or a reply of fewer than nine bytes gives 0.
        return got.empty() || got[0].size() < 9 ? 0 : got[0][8];
    }

    std::shared_ptr<JsonSysexResponder> responder;
};

TEST_F(PresetStreamTest, AWrittenStreamIsStoredInItsSlot)
{
    const std::string text = R"({"9":{"info":{"name":"Streamed"},"state":{"Mix":3}}})";
    EXPECT_EQ(answer(begin(9)), J::Ack);
    // The text is 52 bytes long, so the chunks hold 20 and 32. The cut falls between "name" and
    // its colon: a chunk need not be valid JSON by itself.
    EXPECT_EQ(answer(chunk(J::Set, 9, text.substr(0, 20))), J::Ack);
    EXPECT_EQ(answer(chunk(J::Set, 9, text.substr(20))), J::Ack);
    EXPECT_EQ(answer(end), J::Ack);
    const auto streams = responder->presetStreams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams[0].complete);
    EXPECT_EQ(streams[0].slot, 9);
    EXPECT_EQ(streams[0].chunkSizes, (std::vector<std::size_t>{20, text.size() - 20}));
    std::optional<std::string> stored;
    responder->withStore([&](JsonPedalStore& store) { stored = store.slot(9); });
    // The outer object with its key 9 is gone; the slot holds the inner value alone.
    EXPECT_EQ(stored, R"({"info":{"name":"Streamed"},"state":{"Mix":3}})");
}

TEST_F(PresetStreamTest, APieceThatBreaksTheRulesIsRefusedAndEndsTheStream)
{
    struct Case {
        const char* what;
        Message piece;
    };
    const Case cases[] = {
        {"a length pair that is not the text's", chunk(J::Set, 9, "abc", 4)},
        {"more than 512 bytes", chunk(J::Set, 9, std::string(513, 'a'))},
        {"another slot than the BEGIN's", chunk(J::Set, 8, "abc")},
        {"another command than the stream's", chunk(J::Audition, 9, "abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(answer(begin(9)), J::Ack);
        // This accepted chunk makes Set the stream's command, which the Audition case needs in
        // order to differ from it. That begin(9) succeeds on each pass also shows that a refused
        // stream does not block the next one.
        ASSERT_EQ(answer(chunk(J::Set, 9, "{")), J::Ack);
        EXPECT_EQ(answer(c.piece), J::Nack);
        EXPECT_FALSE(responder->presetStreams().back().complete);
    }
    // Exactly 512 bytes are fine.
    ASSERT_EQ(answer(begin(9)), J::Ack);
    EXPECT_EQ(answer(chunk(J::Set, 9, std::string(512, 'a'))), J::Ack);
}

TEST_F(PresetStreamTest, RefusesTheChosenFrameAndAuditionsWithoutStoring)
{
    JsonSysexOptions options;
    // Counting BEGIN as 0, frame 2 is the second chunk: BEGIN and the first chunk pass, and the
    // next one is refused.
    options.nackPresetStreamFrame = 2;
    responder->setOptions(options);
    EXPECT_EQ(answer(begin(4)), J::Ack);
    EXPECT_EQ(answer(chunk(J::Audition, 4, "{")), J::Ack);
    EXPECT_EQ(answer(chunk(J::Audition, 4, "}")), J::Nack);

    responder->setOptions({});
    const std::string text = R"({"4":{"info":{"name":"Heard"},"state":{"Mix":99}}})";
    EXPECT_EQ(answer(begin(4)), J::Ack);
    EXPECT_EQ(answer(chunk(J::Audition, 4, text)), J::Ack);
    EXPECT_EQ(answer(end), J::Ack);
    std::optional<std::string> mix, slot;
    responder->withStore([&](JsonPedalStore& store) {
        mix = store.member(kState, "Mix");
        slot = store.slot(4);
    });
    // The audition reached the live state, yet slot 4 still holds nothing.
    EXPECT_EQ(mix, "99");
    EXPECT_FALSE(slot);
}

TEST(JsonPedalStoreWorkingCopy, TheWorkingCopyIsTheLiveStateUnderTheLoadedSlotsName)
{
    JsonPedalStore store(findModel("Nimbrel").value());
    store.setSlot(7, R"({"info":{"name":"Seven"},"state":{"Speed 6-Stage":70}})");
    ASSERT_TRUE(store.load(7));
    const std::string copy = store.presetText(301);
    // rfind with position 0 can match only at the very start, so this is a starts-with check.
    EXPECT_EQ(copy.rfind(R"({"301":{"info":)", 0), 0u);
    EXPECT_NE(copy.find(R"("name":"Seven")"), std::string::npos);
    EXPECT_NE(copy.find(R"("Speed 6-Stage":70)"), std::string::npos);
    // Loading the working copy keeps the slot it came from.
    ASSERT_TRUE(store.load(301));
    EXPECT_EQ(store.member(kUser, "Current Preset"), "7");

    // The Osmuth takes its settings one at a time.
    JsonPedalStore osmuth(findModel("Osmuth").value());
    const std::string two = R"({"state":{"Drive":1,"Level":2}})", one = R"({"state":{"Drive":1}})";
    EXPECT_FALSE(osmuth.set(kState, Message(two.begin(), two.end())));
    EXPECT_TRUE(osmuth.set(kState, Message(one.begin(), one.end())));
}

} // namespace
