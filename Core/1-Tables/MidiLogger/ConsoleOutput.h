#pragma once

#include "MidiLogger/LogFilters.h"
#include "MidiLogger/MidiLogEntry.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace MidiLog {

// Relative times in console lines count from here (set before main runs).
extern const LogClock::time_point referenceTime;

namespace ConsoleOutput {

struct ConsoleOptions {
    std::string prefix;
    bool showAllSections = false;
    bool hideNames = false;
    bool hidePedalFidpid = false;
};

// Renders each record with stringifyForConsole and prints it with CDPrint("%s\n", line).
Output cdprint(ConsoleOptions options);
std::string stringifyForConsole(const MidiLogEntry& entry, const ConsoleOptions& options);

// Where CDPrint's text goes; standard error unless replaced. An empty sink
// discards the text. Returns the sink that was installed before.
using Sink = std::function<void(std::string_view text)>;
Sink setSink(Sink sink);

} // namespace ConsoleOutput

// Name tables; withPrefix puts the kind's prefix ("OP::", "CTX::", ...) first.
std::string stringify(Operation operation, bool withPrefix);
std::string stringify(Context context, bool withPrefix);
std::string stringify(MidiCommandDataType type, bool withPrefix);
std::string stringify(RequestState state, bool withPrefix);
std::string stringify(PollingState state, bool withPrefix);
std::string stringify(StorageState state, bool withPrefix);
std::string stringify(PresetSource source, bool withPrefix);
std::string stringify(StateSource source, bool withPrefix);
// The model's display name, without the virtual prefix.
std::string stringify(DC::DeviceType type);

// Local calendar time in a put_time format.
std::string stringify(LogClock::time_point time, const char* format);
std::string stringifyYmdHms(LogClock::time_point time);
std::string stringifyHms(LogClock::time_point time);
// time - from in seconds, fixed notation with `precision` digits after the point.
std::string stringifySecondsFrom(LogClock::time_point time, LogClock::time_point from, int precision);
std::string stringifySecondsFromRef(LogClock::time_point time, int precision);

} // namespace MidiLog

namespace MidiCommandDebug {
// Names of the frame's CMD, TGT and IDX values, without prefix.
std::string commandToString(int cmd);
std::string targetToString(int tgt);
std::string idxToString(int idx);
} // namespace MidiCommandDebug

// printf-style console hook of the structured log.
void CDPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
