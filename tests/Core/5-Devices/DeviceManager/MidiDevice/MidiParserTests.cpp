/*
 * Checks how raw MIDI bytes become identity replies, serial numbers and ignore decisions, and how
 * versions sort and controller changes queue up. Several parser tests copy one shared identity
 * frame and change or cut a few bytes of it. Recognising a frame and reading it are separate
 * steps: a frame may pass the first and still yield default values from the second.
 */
#include "DeviceManager/MidiDevice/MidiParser.h"
#include "DeviceManager/MidiDevice/RealtimeQueue.h"
#include "DeviceManager/MidiComand.h"

#include <gtest/gtest.h>

namespace {

using Message = std::vector<unsigned char>;

// Byte 2 carries the channel, bytes 8 and 10 give the model code 0x1305, and bytes 12 to 15 are
// the ASCII digits 0105, read as version 1.05.
const Message identity{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x01, 0x55, 0x13,
                       0x00, 0x05, 0x00, 0x30, 0x31, 0x30, 0x35, 0xF7};

TEST(MidiParser, ReadsAnIdentityReply)
{
    ASSERT_TRUE(MidiParser::isIdentityResponse(identity));
    auto reply = MidiParser::parseIdentityResponse(identity);
    EXPECT_EQ(reply.fidpid, 0x1305);
    EXPECT_EQ(reply.channel, 0);
    EXPECT_EQ(reply.version.major, 1);
    EXPECT_EQ(reply.version.minor, 5);
    EXPECT_FALSE(reply.version.beta);
    EXPECT_EQ(reply.version.text, "1.05");

    Message beta = identity;
    // An ASCII 9 in the first version digit marks a beta and is not counted in the number: 9105
    // reads as 1.05(beta), not 91.05.
    beta[12] = 0x39;
    beta[2] = 0x04;
    reply = MidiParser::parseIdentityResponse(beta);
    EXPECT_TRUE(reply.version.beta);
    EXPECT_EQ(reply.channel, 4);
    EXPECT_EQ(reply.version.text, "1.05(beta)");
}

TEST(MidiParser, ShortOrUnreadableIdentityRepliesGiveTheDefaults)
{
    // Holds fourteen bytes; the F7 appended below makes fifteen, enough for the pattern but two
    // short of the whole reply.
    const Message fifteen(identity.begin(), identity.begin() + 14);
    Message recognised = fifteen;
    recognised.push_back(0xF7);
    EXPECT_TRUE(MidiParser::isIdentityResponse(recognised));
    Message sixteen(identity.begin(), identity.begin() + 15);
    sixteen.push_back(0xF7); // the last revision byte would be the F7
    Message letters = identity;
    letters[14] = 'A';
    for (const Message& m : {recognised, sixteen, letters}) {
        auto reply = MidiParser::parseIdentityResponse(m);
        EXPECT_EQ(reply.fidpid, 0);
        EXPECT_EQ(reply.channel, 0);
        EXPECT_EQ(reply.version.text, "0.00");
    }
}

TEST(MidiParser, PatternsNeedFifteenBytesAndTheFrame)
{
    const Message fourteen(14, 0x00);
    EXPECT_FALSE(MidiParser::isIdentityResponse(fourteen));
    EXPECT_FALSE(MidiParser::isESNResponse(fourteen));
    EXPECT_FALSE(MidiParser::isLegacyESNResponse(fourteen));
    const Message echo{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    EXPECT_FALSE(MidiParser::isIdentityResponse(echo));
    EXPECT_FALSE(MidiParser::isESNResponse(echo));
    EXPECT_FALSE(isSystemResponse(identity, static_cast<ServiceResponse>(7)));
}

TEST(MidiParser, ReadsSerialNumbers)
{
    const Message esn{0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x21, 0x00, 0x12, 0x34, 0x5A, 0x6B, 0x7C, 0x01, 0xF7};
    ASSERT_TRUE(MidiParser::isESNResponse(esn));
    // Bytes 8 to 13 are written as two hex digits each; the 00 at byte 7 is left out.
    EXPECT_EQ(MidiParser::parseESNResponse(esn).serial, "12345A6B7C01");
    EXPECT_EQ(MidiParser::parseESNResponse(Message(10, 0)).serial, "");

    const Message legacy{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x7F, 0xF7};
    ASSERT_TRUE(MidiParser::isLegacyESNResponse(legacy));
    EXPECT_EQ(MidiParser::parseLegacyESNResponse(legacy).serial, "010203040506077F");
    Message sixteen = legacy;
    // The extra byte goes in before F7, so the frame still ends properly and its length of sixteen
    // is what gets it refused.
    sixteen.insert(sixteen.end() - 1, 0x00);
    EXPECT_FALSE(MidiParser::isLegacyESNResponse(sixteen));
}

TEST(MidiParser, IgnoredTypes)
{
    EXPECT_FALSE(MidiParser::isIgnoredType({}));
    EXPECT_FALSE(MidiParser::isIgnoredType({0xB0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(MidiParser::isIgnoredType({0xF0, 0x7E, 0x7F, 0xF7}));
    EXPECT_FALSE(MidiParser::isIgnoredType(identity));
    EXPECT_TRUE(MidiParser::isIgnoredType({0xF0, 0x00, 0x01, 0x55, 0x13, 0xF7}));
}

TEST(Version, OrderingWithAndWithoutTheBetaRule)
{
    const DC::Version beta105(1, 5, true), v105(1, 5), v104(1, 4);
    EXPECT_TRUE(beta105 < v105);
    // A beta sorts below a plain release even when its number is higher.
    EXPECT_TRUE(beta105 < v104);
    EXPECT_FALSE(v104 < beta105);
    EXPECT_TRUE(v104 < v105);
    DC::Version minimum(1, 3);
    // With this flag on the minimum, the numbers alone decide: 1.4 beta meets a minimum of 1.3,
    // while 1.2 beta does not.
    minimum.noBetaRule = true;
    EXPECT_TRUE(DC::Version(1, 2, true) < minimum);
    EXPECT_FALSE(DC::Version(1, 4, true) < minimum);
    EXPECT_EQ(DC::Version(2, 13, true).text, "2.13(beta)");
}

TEST(RealtimeQueue, KeepsTheLatestChangePerControllerInFirstArrivalOrder)
{
    RealtimeQueue queue;
    // Controller 7 keeps its first place but takes its last value, so 7:1, 7:2, 10:3, 7:4 comes
    // out as 7:4 and then 10:3.
    for (auto [controller, value] : {std::pair{7, 1}, {7, 2}, {10, 3}, {7, 4}})
        queue.add(std::make_shared<MidiCC>(controller, value));
    EXPECT_EQ(queue.size(), 2u);
    auto first = queue.dequeue();
    auto second = queue.dequeue();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->controller, 7);
    EXPECT_EQ(first->value, 4);
    EXPECT_EQ(second->controller, 10);
    EXPECT_FALSE(queue.dequeue());
    queue.add(std::make_shared<MidiCC>(7, 9)); // taken controllers start again at the end
    EXPECT_EQ(queue.size(), 1u);
}

} // namespace
