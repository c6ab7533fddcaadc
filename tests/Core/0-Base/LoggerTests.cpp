/*
 * Checks the text log: how one entry turns into text, how reading moves a position so that getLast
 * gives what has not been read yet, and how two bounds, one on the number of entries and one on
 * rendered bytes, push out the oldest entries. Each log test builds its own Logger, so no entry
 * carries over from one test to the next. The last test pins the stack trace layout, first with
 * made-up names and then with a real trace.
 */
#include "Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(TextLog, EntriesRenderWithTheirTag)
{
    EXPECT_EQ(Util::renderLogEntry({Util::LoggerTag::Debug, "hello"}), "[DBG] hello\n\n");
    EXPECT_EQ(Util::renderLogEntry({Util::LoggerTag::Midi, "F0 F7"}), "[MIDI] F0 F7\n\n");
    // A tag made from the number 5 falls back to the debug tag, and an empty text still leaves the
    // space after the tag.
    EXPECT_EQ(Util::renderLogEntry({static_cast<Util::LoggerTag>(5), ""}), "[DBG] \n\n");
}

TEST(TextLog, EntriesAreKeptAndEachIsReadOnce)
{
    Util::Logger log;
    EXPECT_EQ(log.getAll(), "");
    EXPECT_EQ(log.getLast(), "");
    log.addLog(Util::LoggerTag::Debug, "debug line");
    const std::uint8_t frame[] = {0xF0, 0x7e, 0x0A, 0xF7};
    log.addLog(Util::LoggerTag::Midi, "Received:", frame);
    // An empty frame still adds the space that separates text from bytes, giving "none " where a
    // call without a frame adds nothing after its text.
    log.addLog(Util::LoggerTag::Midi, "none", std::span<const std::uint8_t>());
    // Bytes render as two upper-case hex digits: 0x7e becomes 7E and 0x0A keeps its leading zero.
    EXPECT_EQ(log.getLast(), "[DBG] debug line\n\n[MIDI] Received: F0 7E 0A F7\n\n[MIDI] none \n\n");
    EXPECT_EQ(log.getLast(), "");
    log.addLog(Util::LoggerTag::Debug, "later");
    EXPECT_EQ(log.getLast(), "[DBG] later\n\n");
    // getAll gives everything again and marks it read.
    log.addLog(Util::LoggerTag::Debug, "last");
    EXPECT_EQ(log.getAll(), "[DBG] debug line\n\n[MIDI] Received: F0 7E 0A F7\n\n[MIDI] none \n\n[DBG] later\n\n"
                            "[DBG] last\n\n");
    EXPECT_EQ(log.getLast(), "");

    EXPECT_EQ(&Util::Logger::getInstance(), &Util::Logger::getInstance());
    // The hooks compile with any arguments and do nothing.
    DCLog("Perform on main thread\n");
    DCLog(2, "%d %s", 1, "x");
    DCLogT("%f", 1.5);
    DCLogT(1, "%s", std::string("x"));
    Util::Logger::print(L"%ls", L"wide");
}

TEST(TextLog, KeepsTheNewestEntriesAndTheReadPositionFollowsTheRemovals)
{
    Util::Logger log;
    constexpr std::size_t cap = Util::Logger::capacity;
    for (std::size_t i = 0; i < cap; ++i)
        log.addLog(Util::LoggerTag::Debug, std::to_string(i));
    // Ten unread entries; ten more push the ten oldest (read) ones out.
    const std::string all = log.getAll();
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(all.rfind("[DBG] 0\n\n", 0), 0u);
    for (std::size_t i = cap; i < cap + 10; ++i)
        log.addLog(Util::LoggerTag::Debug, std::to_string(i));
    std::string expected;
    for (std::size_t i = cap; i < cap + 10; ++i)
        expected += "[DBG] " + std::to_string(i) + "\n\n";
    // getAll had read the log to its end. The ten removals must take the read position back by
    // ten, since an index left at cap would lie past the new entries.
    EXPECT_EQ(log.getLast(), expected);

    // When unread entries are pushed out, the rest still comes once, in order.
    for (std::size_t i = 0; i < cap + 5; ++i)
        log.addLog(Util::LoggerTag::Midi, "m" + std::to_string(i));
    const std::string rest = log.getLast();
    // The loop adds m0 to m(cap+4), five more than fit, so m0 to m4 went before anyone read them.
    EXPECT_EQ(rest.rfind("[MIDI] m5\n\n", 0), 0u);
    EXPECT_NE(rest.find("[MIDI] m" + std::to_string(cap + 4) + "\n\n"), std::string::npos);
    EXPECT_EQ(log.getLast(), "");
    EXPECT_EQ(log.getAll().rfind("[MIDI] m5\n\n", 0), 0u);
}

// A run that logs more than the bound keeps the newest whole entries within
// it, MIDI frames counted as they render, and counts the ones that went.
TEST(TextLog, StaysWithinItsByteBoundDroppingTheOldestWholeEntries)
{
    Util::Logger log;
    const std::string text(1000, 'x');
    const std::vector<std::uint8_t> frame(300, 0x7F);
    std::size_t added = 0;
    std::size_t rendered = 0;
    for (; rendered < 3 * Util::Logger::byteCapacity; ++added) {
        // Adding 1000000 and cutting the first digit pads the counter to six places: 12 becomes
        // 1000012 and then "000012". Lines keep one length, and the last one can be recognised.
        const std::string line = text + " " + std::to_string(1000000 + added).substr(1);
        if (added % 7 == 0) {
            log.addLog(Util::LoggerTag::Midi, line, frame);
            rendered += Util::renderLogEntry({Util::LoggerTag::Midi, line, frame}).size();
        } else {
            log.addLog(Util::LoggerTag::Debug, line);
            rendered += Util::renderLogEntry({Util::LoggerTag::Debug, line}).size();
        }
        if (added == 10) {
            EXPECT_EQ(log.droppedCount(), 0u);
        }
    }
    const std::string all = log.getAll();
    EXPECT_LE(all.size(), Util::Logger::byteCapacity);
    // The largest entry here renders to 1916 characters (7 tag, 1007 text, 1 space, 899 hex, 2
    // line feeds), so a gap of 2000 or more would mean that one entry too many was dropped.
    EXPECT_GT(all.size() + 2000, Util::Logger::byteCapacity) << "no more went than the bound asks";
    EXPECT_TRUE(all.starts_with("[DBG] ") || all.starts_with("[MIDI] ")) << all.substr(0, 20);
    EXPECT_TRUE(all.ends_with(std::to_string(1000000 + added - 1).substr(1) + "\n\n"));
    // An entry ends with two line feeds and these texts hold none themselves, so half the line
    // feeds is the number of entries kept.
    const std::size_t kept = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) / 2;
    EXPECT_EQ(log.droppedCount(), added - kept);

    // One entry larger than the bound is kept alone, whole.
    log.addLog(Util::LoggerTag::Debug, std::string(Util::Logger::byteCapacity + 10, 'y'));
    // The 8 extra characters are "[DBG] " and the two closing line feeds.
    EXPECT_EQ(log.getAll().size(), Util::Logger::byteCapacity + 10 + 8);
    EXPECT_EQ(log.droppedCount(), added);
}

TEST(TextLog, Stacktrace)
{
    const std::string line = "[D]" + std::string(78, '-') + "\n";
    // The first two names are left out, so a list of two gives the dashed line alone, just as an
    // empty list does.
    EXPECT_EQ(Util::formatStacktrace({"self", "caller"}), line);
    EXPECT_EQ(Util::formatStacktrace({}), line);
    EXPECT_EQ(Util::formatStacktrace({"a", "b", "c"}), line + "[D]  c\n");
    EXPECT_EQ(Util::formatStacktrace({"a", "b", "c", "d", "e"}), line + "[D]  c\n[D]  d\n");

    const std::string real = Util::getStacktrace();
    // Real frames differ between builds, so only the leading line and the presence of something
    // after it are checked.
    EXPECT_EQ(real.rfind(line, 0), 0u);
    EXPECT_GT(real.size(), line.size());
}
