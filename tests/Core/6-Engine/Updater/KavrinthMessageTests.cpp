// Hex templates, nibble patterns, the boot message and the reply trigger.

#include "Updater/plugins/Kavrinth/DcMidiData.h"
#include "Updater/plugins/Kavrinth/DcMidiTrigger.h"
#include "Updater/plugins/Kavrinth/HexUtil.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct MessageCase {
    const char* text;
    bool ok;
    Bytes bytes;
};

TEST(HexUtilMessage, ReadsTemplatesWithOrWithoutBlanksInEitherCase)
{
    const MessageCase cases[] = {
        {"F0 00 01 55 42 11 F7", true, {0xF0, 0x00, 0x01, 0x55, 0x42, 0x11, 0xF7}},
        {"f0 00 01 55 42 11 f7", true, {0xF0, 0x00, 0x01, 0x55, 0x42, 0x11, 0xF7}},
        {"F00001554211F7", true, {0xF0, 0x00, 0x01, 0x55, 0x42, 0x11, 0xF7}},
        {"F0 0", false, {}},
        {"", true, {}},
        {"F0 7E vv 06 01 F7", true, {0xF0, 0x7E, 0xFF, 0x06, 0x01, 0xF7}},
        {"F0 00 01 55 42 0C .. F7", true, {0xF0, 0x00, 0x01, 0x55, 0x42, 0x0C, 0xEE, 0xF7}},
    };
    for (const auto& c : cases) {
        Bytes out{0x99}; // a reading starts from an empty list
        EXPECT_EQ(HexUtil::message(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(HexUtilPattern, ReadsNibblesWildcardsAndSets)
{
    std::vector<HexUtil::DcChar> m;
    ASSERT_TRUE(HexUtil::pattern("F0 00 01 55 42 0C .. F7", m));
    ASSERT_EQ(m.size(), 16u);
    EXPECT_TRUE(m[12].isWildcard());
    EXPECT_TRUE(m[13].isWildcard());
    EXPECT_TRUE(m[0] == 0xF);
    EXPECT_TRUE(m[0] != 0xE);

    ASSERT_TRUE(HexUtil::pattern("0[89]", m));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_TRUE(m[0] == 0);
    EXPECT_TRUE(m[1] == 8);
    EXPECT_TRUE(m[1] == 9);
    EXPECT_FALSE(m[1] == 10);
    EXPECT_TRUE(m[1] != 10);

    // An unclosed set takes the rest of the text: here nothing, so it accepts every nibble.
    ASSERT_TRUE(HexUtil::pattern("[", m));
    ASSERT_EQ(m.size(), 1u);
    for (char nibble = 0; nibble < 16; ++nibble)
        EXPECT_TRUE(m[0] == nibble);

    // Characters that are no hex digits give a set that never matches.
    ASSERT_TRUE(HexUtil::pattern("[xy]", m));
    for (char nibble = 0; nibble < 16; ++nibble)
        EXPECT_FALSE(m[0] == nibble);
}

TEST(HexUtilBuildString, FillsNumberedMarkers)
{
    const std::string query = "F0 00 01 55 42 0D 02 00 0F 0F 0F 0F 08 0%1 0%2 .. .. F7";
    EXPECT_EQ(buildString(query, {0x01, 0x02}), "F0 00 01 55 42 0D 02 00 0F 0F 0F 0F 08 01 02 .. .. F7");
    EXPECT_EQ(buildString("0%1 0%2", {0x1A}), "1A 0%2");
    EXPECT_EQ(buildString("0%1 0%1", {0x0C}), "0C 0C");
}

TEST(DcMidiData, FillsValueMarkersInOrder)
{
    struct Case {
        std::vector<int> values;
        const char* text;
        Bytes bytes;
    };
    const Case cases[] = {
        {{0x7F}, "F0 7E vv 06 01 F7", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}},
        {{0x12, 0x01}, "F0 00 01 55 vv vv 1B F7", {0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x1B, 0xF7}},
        {{0x102}, "F0 vv F7", {}}, // three digits: an odd count, no message
        {{0x1234}, "F0 vv F7", {0xF0, 0x12, 0x34, 0xF7}},
    };
    for (const auto& c : cases) {
        DcMidiData data;
        if (c.values.size() == 1)
            data.setData(c.text, c.values[0]);
        else
            data.setData(c.text, c.values[0], c.values[1]);
        EXPECT_EQ(data.data(), c.bytes) << c.text;
    }
}

TEST(DcMidiData, ReadsIntegersTextAndComparisons)
{
    EXPECT_EQ(DcMidiData(Bytes{0x01, 0x02}).toInt(0, 2, -1), 130);
    EXPECT_EQ(DcMidiData(Bytes{0x01, 0x02, 0x03}).toInt(0, 3, -1), 0x010203);
    EXPECT_EQ(DcMidiData(Bytes{0x01, 0x02, 0x03, 0x04}).toInt(0, 4, -1), 0x01020304);
    EXPECT_EQ(DcMidiData(Bytes(19, 0x01)).toInt(18, 2, -7), -7);
    EXPECT_EQ(DcMidiData(Bytes(20, 0x01)).toInt(0, 5, -7), -7);

    EXPECT_EQ(DcMidiData(Bytes{0xF0, 0xF7}).toString(' '), "F0 F7");
    EXPECT_EQ(DcMidiData(Bytes{0xF0, 0xF7}).toString(','), "F0 F7");
    EXPECT_EQ(DcMidiData().toString(' '), "");
    Bytes twenty(20);
    for (std::size_t i = 0; i < twenty.size(); ++i)
        twenty[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(DcMidiData(twenty).toAsciiString(6, 4), "06 07 08");

    // match: byte by byte, FF ("vv") any byte, lengths equal; == exact.
    EXPECT_TRUE(DcMidiData(Bytes{0xF0, 0x00, 0x01, 0x55, 0x42, 0x00}).match("F0 00 01 55 42 00"));
    EXPECT_FALSE(DcMidiData(Bytes{0xF0, 0x00, 0x01, 0x55, 0x42, 0x00, 0xF7}).match("F0 00 01 55 42 00"));
    const DcMidiData f012(Bytes{0xF0, 0x12, 0xF7});
    EXPECT_TRUE(f012.match("F0 vv F7"));
    EXPECT_FALSE(f012 == "F0 FF F7");
    EXPECT_TRUE(f012 == "F0 12 F7");
    EXPECT_FALSE(f012.match("F0 .. F7")); // ".." is the byte EE here
}

TEST(DcMidiTrigger, MatchesOnThePrefixAndDropsTheEcho)
{
    struct Case {
        const char* pattern;
        Bytes message;
        bool queued;
    };
    const Case cases[] = {
        {"F0 00 01 55", {0xF0, 0x00, 0x01, 0x55, 0x42, 0x0C, 0x00, 0xF7}, true},
        {"F0 00 01 55", {0xF0, 0x00, 0x01, 0x55}, true},
        {"F0 00 01 55 42 11 .. F7", {0xF0, 0x00, 0x01, 0x55}, true}, // shorter than the pattern, fits its start
        {"F0 7E .. 06 02 00 01 55", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, false},
        {"F0 00 01 55 42 0[89]", {0xF0, 0x00, 0x01, 0x55, 0x42, 0x09, 0x01, 0xF7}, true},
        {"F0 00 01 55 42 0[89]", {0xF0, 0x00, 0x01, 0x55, 0x42, 0x0A, 0x01, 0xF7}, false},
    };
    for (const auto& c : cases) {
        DcMidiTrigger trigger(c.pattern);
        trigger.push(c.message);
        DcMidiData out;
        EXPECT_EQ(trigger.dequeue(out), c.queued) << c.pattern;
    }

    const Bytes enter{0xF0, 0x00, 0x01, 0x55, 0x42, 0x11, 0xF7};
    DcMidiTrigger trigger("F0 00 01 55 42 11 .. F7");
    trigger.setLastSent(enter);
    trigger.push(enter); // its own echo fits the pattern's start
    DcMidiData out;
    EXPECT_FALSE(trigger.dequeue(out));
    const Bytes reply{0xF0, 0x00, 0x01, 0x55, 0x42, 0x11, 0x00, 0xF7};
    trigger.push(reply);
    ASSERT_TRUE(trigger.dequeue(out));
    EXPECT_EQ(out.data(), reply);
}

TEST(DcMidiTrigger, WaitStaysTrueOnceMatchedAndQueuesOldestFirst)
{
    DcMidiTrigger trigger("F0 00 01 55");
    EXPECT_FALSE(trigger.wait(30));

    const Bytes first{0xF0, 0x00, 0x01, 0x55, 0x01, 0xF7};
    const Bytes second{0xF0, 0x00, 0x01, 0x55, 0x02, 0xF7};
    // A push from another thread wakes the waiter.
    auto waited = std::async(std::launch::async, [&] { return trigger.wait(60000); });
    std::thread pusher([&] {
        trigger.push(first);
        trigger.push(second);
    });
    EXPECT_TRUE(waited.get());
    pusher.join();

    DcMidiData out;
    ASSERT_TRUE(trigger.dequeue(out));
    EXPECT_EQ(out.data(), first);
    EXPECT_TRUE(trigger.wait(0)); // the counter is never lowered
    ASSERT_TRUE(trigger.dequeue(out));
    EXPECT_EQ(out.data(), second);
    DcMidiData untouched(Bytes{0x42});
    EXPECT_FALSE(trigger.dequeue(untouched));
    EXPECT_EQ(untouched.data(), Bytes{0x42});
    EXPECT_TRUE(trigger.wait(0));
}

} // namespace
