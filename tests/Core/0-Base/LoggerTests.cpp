#include "Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextLog, EntriesRenderWithTheirTag)
{
    EXPECT_EQ(Util::renderLogEntry({Util::LoggerTag::Debug, "hello"}), "[DBG] hello\n\n");
    EXPECT_EQ(Util::renderLogEntry({Util::LoggerTag::Midi, "F0 F7"}), "[MIDI] F0 F7\n\n");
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
    log.addLog(Util::LoggerTag::Midi, "none", std::span<const std::uint8_t>());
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
    EXPECT_EQ(all.rfind("[DBG] 0\n\n", 0), 0u);
    for (std::size_t i = cap; i < cap + 10; ++i)
        log.addLog(Util::LoggerTag::Debug, std::to_string(i));
    std::string expected;
    for (std::size_t i = cap; i < cap + 10; ++i)
        expected += "[DBG] " + std::to_string(i) + "\n\n";
    EXPECT_EQ(log.getLast(), expected);

    // When unread entries are pushed out, the rest still comes once, in order.
    for (std::size_t i = 0; i < cap + 5; ++i)
        log.addLog(Util::LoggerTag::Midi, "m" + std::to_string(i));
    const std::string rest = log.getLast();
    EXPECT_EQ(rest.rfind("[MIDI] m5\n\n", 0), 0u);
    EXPECT_NE(rest.find("[MIDI] m" + std::to_string(cap + 4) + "\n\n"), std::string::npos);
    EXPECT_EQ(log.getLast(), "");
    EXPECT_EQ(log.getAll().rfind("[MIDI] m5\n\n", 0), 0u);
}

TEST(TextLog, Stacktrace)
{
    const std::string line = "[D]" + std::string(78, '-') + "\n";
    EXPECT_EQ(Util::formatStacktrace({"self", "caller"}), line);
    EXPECT_EQ(Util::formatStacktrace({}), line);
    EXPECT_EQ(Util::formatStacktrace({"a", "b", "c"}), line + "[D]  c\n");
    EXPECT_EQ(Util::formatStacktrace({"a", "b", "c", "d", "e"}), line + "[D]  c\n[D]  d\n");

    const std::string real = Util::getStacktrace();
    EXPECT_EQ(real.rfind(line, 0), 0u);
    EXPECT_GT(real.size(), line.size());
}
