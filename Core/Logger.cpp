/*
 * Renders log entries as tagged text, handing out either the whole log or what came after the
 * previous read, and formats short stack traces.
 */
#include "Logger.h"

#include <execinfo.h>

#include <cstdlib>

namespace Util {

std::string renderLogEntry(const LogEntry& entry)
{
    std::string out = entry.tag == LoggerTag::Midi ? "[MIDI] " : "[DBG] ";
    out += entry.text;
    out += "\n\n";
    return out;
}

Logger& Logger::getInstance()
{
    static Logger instance;
    return instance;
}

void Logger::addLog(LoggerTag, const std::string&) {}

void Logger::addLog(LoggerTag, const std::string&, std::span<const std::uint8_t>) {}

std::string Logger::getAll()
{
    std::lock_guard guard(mutex);
    std::string out;
    for (const auto& entry : entries)
        out += renderLogEntry(entry);
    // Reading everything also moves the mark, so a following getLast returns just the entries
    // added since.
    lastRead = static_cast<int>(entries.size());
    return out;
}

std::string Logger::getLast()
{
    std::lock_guard guard(mutex);
    std::string out;
    for (std::size_t i = static_cast<std::size_t>(lastRead); i < entries.size(); ++i)
        out += renderLogEntry(entries[i]);
    lastRead = static_cast<int>(entries.size());
    return out;
}

std::string formatStacktrace(const std::vector<std::string>& symbols)
{
    std::string out = "[D]" + std::string(78, '-') + "\n";
    // Skips frames 0 and 1, getStacktrace and normally its caller, and prints two at most; a
    // shorter list gives fewer lines or just the ruler.
    for (std::size_t i = 2; i < 4 && i < symbols.size(); ++i)
        out += "[D]  " + symbols[i] + "\n";
    return out;
}

std::string getStacktrace()
{
    void* frames[8];
    const int count = backtrace(frames, 8);
    std::vector<std::string> symbols;
    if (char** names = backtrace_symbols(frames, count)) {
        symbols.assign(names, names + count);
        // The names share one allocation with the array, so this single free releases them, after
        // assign has copied them.
        std::free(names);
    }
    return formatStacktrace(symbols);
}

} // namespace Util
