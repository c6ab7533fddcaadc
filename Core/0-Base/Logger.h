#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Util {

enum class LoggerTag : int {
    Midi = 0,
    Debug = 1,
};

struct LogEntry {
    LoggerTag tag = LoggerTag::Debug;
    std::string text;
    // A MIDI message kept as it came: written out as hexadecimal only when
    // the entry is rendered, which most entries never are.
    std::optional<std::vector<std::uint8_t>> bytes{};
};

// "[MIDI] " or "[DBG] ", the text (with a message's bytes, a blank and the
// bytes as upper-case hexadecimal pairs separated by blanks), then two line feeds.
std::string renderLogEntry(const LogEntry& entry);

// The tagged text log that the log window follows.
class Logger {
public:
    static Logger& getInstance();

    // Appends an entry; past `capacity` entries the oldest go.
    void addLog(LoggerTag tag, const std::string& text);
    // The entry's text is the text, a blank, then the bytes as upper-case
    // hexadecimal pairs separated by blanks.
    void addLog(LoggerTag tag, const std::string& text, std::span<const std::uint8_t> bytes);

    // Every entry; marks them all as read.
    std::string getAll();
    // The entries added since the last getAll or getLast; empty when there is none.
    std::string getLast();
    // How many entries have gone to keep the log within its bounds, since it was made.
    std::uint64_t droppedCount();

    // Debug print hook of the device manager; prints nothing.
    template <class... Args>
    static void print(const wchar_t*, const Args&...)
    {
    }

    // The newest entries kept: at most this many, and no more than fill
    // `byteCapacity` bytes rendered (renderLogEntry), the newest one whatever
    // its size. The oldest go first, whole. The poll traffic of three pedals
    // renders at about 7.6 kB a second, so the log holds their last nine
    // minutes or so, and a run of days no more than a run of minutes.
    static constexpr std::size_t capacity = 100000;
    static constexpr std::size_t byteCapacity = 4 * 1024 * 1024;
    // A log of its own (the process-wide one is getInstance's).
    Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    void append(LogEntry entry);

    // Entries up to here were read; it moves back as the oldest go.
    std::size_t lastRead = 0;
    std::deque<LogEntry> entries;
    // The entries' rendered size, and how many went.
    std::size_t heldBytes = 0;
    std::uint64_t dropped = 0;
    std::mutex mutex;
};

// A short description of the calling code's stack.
std::string getStacktrace();
// The text getStacktrace builds from a list of stack symbols (position 0 being getStacktrace).
std::string formatStacktrace(const std::vector<std::string>& symbols);

} // namespace Util

// printf-style debug hooks; they have no effect.
template <class... Args>
inline void DCLog(const char*, const Args&...)
{
}
template <class... Args>
inline void DCLog(int, const char*, const Args&...)
{
}
template <class... Args>
inline void DCLogT(const char*, const Args&...)
{
}
template <class... Args>
inline void DCLogT(int, const char*, const Args&...)
{
}
