/*
 * Tests the frame format of the JSON protocol and the responder that answers it for a simulated
 * pedal. The frame tests build and parse messages directly and check how text is turned into 7-bit
 * escapes. The ResponderTest cases send frames through opened ports and compare what arrives in
 * the inbox. What the responder answers is set beforehand, by command and target, by target data
 * or by options. Data larger than streamChunk is fetched in steps: a first GET opens the stream,
 * and further GETs with the index Pending draw the pieces.
 */
#include "HubPedalTest.h"
#include "JsonSysex.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace PedalSim;
using namespace std::chrono_literals;
namespace J = PedalSim::JsonSysex;

namespace {

TEST(JsonSysexFrame, ParsesWhatItBuilds)
{
    const Message m = J::build(0x1305, 2, J::Set, 6, 1, {'{', '}'});
    // After F0 and the three bytes 00 01 55 come the model code in two bytes, the fixed 39, the
    // channel, the command, the target and the index, then the data and F7.
    EXPECT_EQ(m, (Message{0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x02, 0x01, 0x06, 0x01, '{', '}', 0xF7}));
    auto frame = J::parse(m);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fidpid, 0x1305);
    EXPECT_EQ(frame->channel, 2);
    EXPECT_EQ(frame->cmd, J::Set);
    EXPECT_EQ(frame->tgt, 6);
    EXPECT_EQ(frame->data, (Message{'{', '}'}));
    auto ack = J::parse(J::buildStatus(0x1305, 0, J::Ack));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->cmd, J::Ack);
    // A well-formed system exclusive message, the universal identity request, but not one of this
    // protocol.
    EXPECT_FALSE(J::parse({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    Message wrongProtocol = m;
    // Byte 6 is the fixed 39. With another value there the frame must be refused, though the rest
    // is intact.
    wrongProtocol[6] = 0x40;
    EXPECT_FALSE(J::parse(wrongProtocol));
}

TEST(JsonSysexFrame, TextGoesOutInSevenBits)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"({"n":"plain","v":1.5})", R"({"n":"plain","v":1.5})"},
        {"{\"n\":\"Caf\xC3\xA9\"}", R"({"n":"Caf\u00E9"})"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", R"(\u65E5\u672C)"},
        {"\xF0\x9F\x8E\xB8", R"(\uD83C\uDFB8)"}, // beyond U+FFFF: a surrogate pair
        {"\xF4\x8F\xBF\xBF", R"(\uDBFF\uDFFF)"}, // U+10FFFF, the last
        // Bytes that are not UTF-8: cut short, overlong, a surrogate, a stray follower.
        {"a\xE2\x82", R"(a\uFFFD\uFFFD)"},
        {"\xC0\xAF", R"(\uFFFD\uFFFD)"},
        {"\xED\xA0\x80", R"(\uFFFD\uFFFD\uFFFD)"},
        {"\x80z", R"(\uFFFDz)"},
    };
    for (const Case& c : cases) {
        // Names the input in a failure message, since the cases share one line of checks.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(J::sevenBitText(c.in), c.out);
    }
}

// The engine's side of one simulated pedal's ports.
class ResponderTest : public HubPedalTest {
protected:
    void SetUp() override
    {
        const Model model = findModel("Halvorn").value();
        pedal = std::make_shared<SimPedal>(PedalConfig{model, 0, "0105", defaultSerial(model)});
        responder = JsonSysexResponder::install(*pedal);
        plugAndOpen();
    }
    // Sends and returns the answers that arrive.
    std::vector<Message> exchange(const Message& m, std::size_t expected = 1)
    {
        clearInbox();
        out->sendMessage(m);
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, 1000ms, [&] { return inbox.size() >= expected; });
        // With 0 expected the wait above ends at once, because its condition already holds. This
        // short wait gives an unwanted answer time to show up.
        if (expected == 0)
            arrived.wait_for(lock, 50ms);
        return inbox;
    }
    // Gives 0 for a message too short to hold a command. Callers take the message with at(0),
    // which throws when no answer came.
    static std::uint8_t cmdOf(const Message& m) { return m.size() > 8 ? m[8] : 0; }

    std::shared_ptr<JsonSysexResponder> responder;
};

TEST_F(ResponderTest, AnswersByCommandAndTarget)
{
    EXPECT_EQ(exchange(J::build(0x1305, 0, J::Load, 6, 1)), (std::vector<Message>{J::buildStatus(0x1305, 0, J::Ack)}));
    // An answer is set for one pair of command and target, so the targets 2, 3 and 1 can be made
    // to behave differently side by side.
    responder->setAnswer(J::Set, 2, JsonSysexResponder::Answer::Nack);
    EXPECT_EQ(cmdOf(exchange(J::build(0x1305, 0, J::Set, 2, 1)).at(0)), J::Nack);
    responder->setAnswer(J::Set, 3, JsonSysexResponder::Answer::Invalid);
    EXPECT_EQ(cmdOf(exchange(J::build(0x1305, 0, J::Set, 3, 1)).at(0)), J::Invalid);
    responder->setAnswer(J::Set, 1, JsonSysexResponder::Answer::Silent);
    EXPECT_TRUE(exchange(J::build(0x1305, 0, J::Set, 1, 1), 0).empty());
    // Another pedal's frames are not this pedal's business.
    EXPECT_TRUE(exchange(J::build(0x1701, 0, J::Load, 6, 1), 0).empty());

    responder->setTargetData(17, {'{', '"', 'm', '"', ':', '1', '}'});
    // A GET is answered with a SET that repeats the channel, target and index of the request, here
    // 4, 17 and 127.
    EXPECT_EQ(exchange(J::build(0x1305, 4, J::Get, 17, 127)),
              (std::vector<Message>{J::build(0x1305, 4, J::Set, 17, 127, {'{', '"', 'm', '"', ':', '1', '}'})}));
}

TEST_F(ResponderTest, EchoesWhenToldTo)
{
    JsonSysexOptions options;
    options.echo = true;
    responder->setOptions(options);
    const Message load = J::build(0x1305, 0, J::Load, 6, 1);
    // The echo comes first, then the acknowledgement, which is why two messages are waited for.
    EXPECT_EQ(exchange(load, 2), (std::vector<Message>{load, J::buildStatus(0x1305, 0, J::Ack)}));
}

TEST_F(ResponderTest, StreamsBothWays)
{
    // Host to pedal: BEGIN, pieces under the fixed code 13 05, END.
    responder->setAnswer(J::Set, 6, JsonSysexResponder::Answer::Ack);
    EXPECT_EQ(cmdOf(exchange(J::build(0x1305, 0, J::Begin, 6, 1)).at(0)), J::Ack);
    EXPECT_EQ(cmdOf(exchange(J::build(0x1305, 0, J::Set, 6, J::Pending, {'a', 'b'})).at(0)), J::Ack);
    EXPECT_EQ(cmdOf(exchange(J::build(0x1305, 0, J::Set, 6, J::Pending, {'c'})).at(0)), J::Ack);
    EXPECT_EQ(cmdOf(exchange(J::buildStatus(0x1305, 0, J::End)).at(0)), J::Ack);
    // The two pieces are joined in the order they came, and the stream counts as received after
    // END.
    EXPECT_EQ(responder->receivedStreams(), (std::vector<Message>{{'a', 'b', 'c'}}));

    // Pedal to host: a GET of data larger than a chunk starts a stream.
    JsonSysexOptions options;
    options.streamChunk = 2;
    responder->setOptions(options);
    responder->setTargetData(6, {'x', 'y', 'z'});
    EXPECT_EQ(exchange(J::build(0x1305, 0, J::Get, 6, 1)), (std::vector<Message>{J::build(0x1305, 0, J::Begin, 6, 1)}));
    // Four bytes go before the data of a piece: its number and its length, two bytes each. Three
    // bytes in chunks of two give piece 0 with length 2 and piece 1 with length 1.
    EXPECT_EQ(exchange(J::build(0x1305, 0, J::Get, 6, J::Pending)),
              (std::vector<Message>{J::build(0x1305, 0, J::Set, 6, J::Pending, {0, 0, 0, 2, 'x', 'y'})}));
    EXPECT_EQ(exchange(J::build(0x1305, 0, J::Get, 6, J::Pending)),
              (std::vector<Message>{J::build(0x1305, 0, J::Set, 6, J::Pending, {0, 1, 0, 1, 'z'})}));
    EXPECT_EQ(cmdOf(exchange(J::build(0x1305, 0, J::Get, 6, J::Pending)).at(0)), J::End);
    // The three GETs with the index Pending, including the one answered by END. The GET that
    // opened the stream and the pieces sent by the host do not count.
    EXPECT_EQ(responder->pendingRequests(), 3);
}

TEST_F(ResponderTest, BreaksAStreamWhenToldTo)
{
    JsonSysexOptions options;
    options.streamChunk = 1;
    // One piece is delivered, then the pedal falls silent: two bytes are still left, but neither a
    // piece nor END follows.
    options.breakStreamAfter = 1;
    responder->setOptions(options);
    responder->setTargetData(6, {'x', 'y', 'z'});
    // The answer is not checked here, but the request is needed to open the stream.
    exchange(J::build(0x1305, 0, J::Get, 6, 1));
    EXPECT_EQ(exchange(J::build(0x1305, 0, J::Get, 6, J::Pending)).size(), 1u);
    EXPECT_TRUE(exchange(J::build(0x1305, 0, J::Get, 6, J::Pending), 0).empty());
}

} // namespace
