#pragma once

#include "MidiLogger/ConsoleOutput.h"
#include "MidiLogger/MidiLogger.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace MidiLogTest {

using namespace MidiLog;

// A logger that is the process's current one for the test's lifetime and
// keeps every record it is given.
struct RecordingLogger {
    RecordingLogger()
    {
        logger->setOutput([this](const MidiLogEntry& e) { records.push_back(e); });
        logger->setEnabled(true);
    }
    // A thread still logging may hold the logger after the test.
    ~RecordingLogger() { logger->setOutput({}); }
    RecordingLogger(const RecordingLogger&) = delete;
    RecordingLogger& operator=(const RecordingLogger&) = delete;

    std::shared_ptr<MidiLogger> logger = MidiLogger::make();
    std::vector<MidiLogEntry> records;
};

// Replaces the console sink for a test and keeps what is printed.
struct CapturedConsole {
    CapturedConsole()
    {
        previous = ConsoleOutput::setSink([this](std::string_view text) { printed += text; });
    }
    ~CapturedConsole() { ConsoleOutput::setSink(std::move(previous)); }

    std::string printed;
    ConsoleOutput::Sink previous;
};

inline MidiLogEntry recordAt(double secondsFromRef, Context context, Operation operation)
{
    MidiLogEntry e;
    e.time = std::chrono::ceil<std::chrono::microseconds>(
        referenceTime + std::chrono::duration_cast<LogClock::duration>(std::chrono::duration<double>(secondsFromRef)));
    e.context = context;
    e.operation = operation;
    return e;
}

// The console options the engine installs.
inline ConsoleOutput::ConsoleOptions engineOptions() { return {"LOG ", false, true, true}; }

// The filter the engine installs.
inline Filter engineFilter()
{
    return _Filters::any(
               {Filters.pedal, Filters.presets, Filters.currentState, Filters.errors,
                _Filters::any({Operation::Connected, Operation::Disconnected, Operation::Started, Operation::Stopped}),
                Filters.info, Filters.debug, _Filters::is(Context::Core)}) &&
           !Filters.noisy;
}

} // namespace MidiLogTest
