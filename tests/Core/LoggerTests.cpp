/*
 * Pins how log entries and stack traces are rendered as text, and that the logger stores nothing:
 * entries may be added in any form, but reading them back gives empty strings.
 */
#include "Logger.h"

#include <gtest/gtest.h>

TEST(TextLog, EntriesRenderWithTheirTag)
{
    EXPECT_EQ(Util::renderLogEntry({Util::LoggerTag::Debug, "hello"}), "[DBG] hello\n\n");
    EXPECT_EQ(Util::renderLogEntry({Util::LoggerTag::Midi, "F0 F7"}), "[MIDI] F0 F7\n\n");
    // A tag value outside the known ones falls back to the debug label.
    EXPECT_EQ(Util::renderLogEntry({static_cast<Util::LoggerTag>(5), ""}), "[DBG] \n\n");
}

TEST(TextLog, AddingKeepsNothingSoTheWindowStaysEmpty)
{
    auto& log = Util::Logger::getInstance();
    EXPECT_EQ(&log, &Util::Logger::getInstance());
    log.addLog(Util::LoggerTag::Debug, "debug line");
    const std::uint8_t frame[] = {0xF0, 0x7E, 0xF7};
    log.addLog(Util::LoggerTag::Midi, "midi", frame);
    EXPECT_EQ(log.getAll(), "");
    EXPECT_EQ(log.getLast(), "");
    log.addLog(Util::LoggerTag::Debug, "later");
    EXPECT_EQ(log.getLast(), "");
    EXPECT_EQ(log.getAll(), "");

    // The hooks compile with any arguments and do nothing.
    DCLog("Perform on main thread\n");
    DCLog(2, "%d %s", 1, "x");
    DCLogT("%f", 1.5);
    DCLogT(1, "%s", std::string("x"));
    Util::Logger::print(L"%ls", L"wide");
}

TEST(TextLog, Stacktrace)
{
    const std::string line = "[D]" + std::string(78, '-') + "\n";
    EXPECT_EQ(Util::formatStacktrace({"self", "caller"}), line);
    EXPECT_EQ(Util::formatStacktrace({}), line);
    // The first two frames are skipped. Three frames print c; five print c and d but leave out the
    // last one, e.
    EXPECT_EQ(Util::formatStacktrace({"a", "b", "c"}), line + "[D]  c\n");
    EXPECT_EQ(Util::formatStacktrace({"a", "b", "c", "d", "e"}), line + "[D]  c\n[D]  d\n");

    // The frames of a real trace vary between builds, so just the heading and the presence of
    // something after it are checked.
    const std::string real = Util::getStacktrace();
    EXPECT_EQ(real.rfind(line, 0), 0u);
    EXPECT_GT(real.size(), line.size());
}
