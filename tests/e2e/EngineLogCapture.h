#pragma once

// What the engine logs while a test runs, with the filter and the console
// form the application uses, kept to be printed where a check fails: which
// operations ran, in which order, beside what a simulated pedal was sent.

#include "Core/1-Tables/MidiLogger/LogTestSupport.h"

#include <memory>
#include <mutex>
#include <string>

namespace e2e {

class EngineLogCapture {
public:
    EngineLogCapture() : logger_(MidiLog::MidiLogger::make())
    {
        logger_->setOutput(MidiLogTest::engineFilter() >> [kept = kept_](const MidiLog::MidiLogEntry& entry) {
            const std::string line = MidiLog::ConsoleOutput::stringifyForConsole(entry, MidiLogTest::engineOptions());
            std::lock_guard lock(kept->mutex);
            if (kept->text.size() < kLimit)
                kept->text += line + "\n";
        });
        logger_->setEnabled(true);
    }
    ~EngineLogCapture() { logger_->setEnabled(false); }
    EngineLogCapture(const EngineLogCapture&) = delete;
    EngineLogCapture& operator=(const EngineLogCapture&) = delete;

    std::string text() const
    {
        std::lock_guard lock(kept_->mutex);
        return "-- the engine's log:\n" + kept_->text;
    }

private:
    static constexpr std::size_t kLimit = 4 << 20;
    struct Kept {
        std::mutex mutex;
        std::string text;
    };
    std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
    std::shared_ptr<MidiLog::MidiLogger> logger_;
};

} // namespace e2e
