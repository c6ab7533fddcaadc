#include "Logger.h"

#include <execinfo.h>

#include <cstdlib>

namespace Util {

std::string renderLogEntry(const LogEntry& entry)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = entry.tag == LoggerTag::Midi ? "[MIDI] " : "[DBG] ";
    out += entry.text;
    if (entry.bytes) {
        const auto& bytes = *entry.bytes;
        out.reserve(out.size() + 1 + bytes.size() * 3 + 2);
        out += ' ';
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                out += ' ';
            out += digits[bytes[i] >> 4];
            out += digits[bytes[i] & 0x0F];
        }
    }
    out += "\n\n";
    return out;
}

namespace {

// The length of renderLogEntry's text for the entry, without rendering it.
std::size_t renderedSize(const LogEntry& entry)
{
    std::size_t size = (entry.tag == LoggerTag::Midi ? 7 : 6) + entry.text.size() + 2;
    if (entry.bytes)
        size += entry.bytes->empty() ? 1 : 3 * entry.bytes->size();
    return size;
}

} // namespace

Logger& Logger::getInstance()
{
    // Kept to the end of the process: a late engine thread may still log.
    static auto* const instance = new Logger();
    return *instance;
}

void Logger::append(LogEntry entry)
{
    const std::size_t size = renderedSize(entry);
    std::lock_guard guard(mutex);
    entries.push_back(std::move(entry));
    heldBytes += size;
    while (entries.size() > capacity || (heldBytes > byteCapacity && entries.size() > 1)) {
        heldBytes -= renderedSize(entries.front());
        entries.pop_front();
        ++dropped;
        if (lastRead > 0)
            --lastRead;
    }
}

std::uint64_t Logger::droppedCount()
{
    std::lock_guard guard(mutex);
    return dropped;
}

void Logger::addLog(LoggerTag tag, const std::string& text) { append({tag, text}); }

void Logger::addLog(LoggerTag tag, const std::string& text, std::span<const std::uint8_t> bytes)
{
    append({tag, text, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

std::string Logger::getAll()
{
    std::lock_guard guard(mutex);
    std::string out;
    for (const auto& entry : entries)
        out += renderLogEntry(entry);
    lastRead = entries.size();
    return out;
}

std::string Logger::getLast()
{
    std::lock_guard guard(mutex);
    std::string out;
    for (std::size_t i = lastRead; i < entries.size(); ++i)
        out += renderLogEntry(entries[i]);
    lastRead = entries.size();
    return out;
}

std::string formatStacktrace(const std::vector<std::string>& symbols)
{
    std::string out = "[D]" + std::string(78, '-') + "\n";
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
        std::free(names);
    }
    return formatStacktrace(symbols);
}

} // namespace Util
