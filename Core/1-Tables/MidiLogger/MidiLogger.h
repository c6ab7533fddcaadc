#pragma once

#include "MidiLogger/LogFilters.h"
#include "MidiLogger/MidiLogEntry.h"

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace MidiLog {

class ILogContext;

// Further objects named in a log call, in call order.
using ContextList = std::vector<std::reference_wrapper<const ILogContext>>;

template <class T>
concept LogContextObject = std::derived_from<T, ILogContext>;

// Declares, for one operation X, opX(contexts...) (a stream), opError_X(contexts...)
// (a stream flagged as error) and opError_X(message, contexts...) (at once).
#define MIDILOG_SHORTCUTS(X)                                                                                           \
    template <LogContextObject... Cs>                                                                                  \
    LogEntryStream op##X(const Cs&... contexts) const                                                                  \
    {                                                                                                                  \
        return op(Operation::X, contexts...);                                                                          \
    }                                                                                                                  \
    template <LogContextObject... Cs>                                                                                  \
    LogEntryStream opError_##X(const Cs&... contexts) const                                                            \
    {                                                                                                                  \
        return opError(Operation::X, contexts...);                                                                     \
    }                                                                                                                  \
    template <LogContextObject... Cs>                                                                                  \
    void opError_##X(std::string_view message, const Cs&... contexts) const                                            \
    {                                                                                                                  \
        opError(Operation::X, message, contexts...);                                                                   \
    }

// Every object of the device side is a logging context: it has a context kind
// and can describe itself into a record.
class ILogContext {
public:
    // The logger every context carries as its member `log`, bound to its owner.
    class ContextLogger {
    public:
        // Collects the text of one record; the record is logged when the
        // stream is destroyed (at the end of the logging statement).
        class LogEntryStream {
        public:
            using Flush = std::function<void(const std::string&)>;

            explicit LogEntryStream(Flush flush);
            // Logs through `logger` when it ends: what the shortcuts return.
            LogEntryStream(const ContextLogger& logger, Operation operation, bool isError, ContextList contexts);
            LogEntryStream(LogEntryStream&& other) noexcept;
            LogEntryStream(const LogEntryStream&) = delete;
            LogEntryStream& operator=(const LogEntryStream&) = delete;
            LogEntryStream& operator=(LogEntryStream&&) = delete;
            ~LogEntryStream();

            template <class T>
            std::ostream& operator<<(const T& value)
            {
                std::ostream& out = text();
                out << value;
                return out;
            }

        private:
            // The text stream, made at the first value written: most records
            // carry no text. A stream that will not flush writes into a sink
            // that keeps nothing, so it builds no string stream.
            std::ostream& text();

            Flush flush_;
            // Set for the shortcuts' form, which needs no flush function.
            const ContextLogger* logger_ = nullptr;
            Operation operation_ = Operation::Info;
            bool isError_ = false;
            ContextList contexts_;
            std::optional<std::ostringstream> stream_;
        };

        constexpr explicit ContextLogger(const ILogContext* owner) : owner_(owner) {}
        ContextLogger(const ContextLogger&) = delete;
        ContextLogger& operator=(const ContextLogger&) = delete;

        // At once.
        void op(Operation operation, std::string_view text, const ContextList& contexts) const;
        void opError(Operation operation, std::string_view text, const ContextList& contexts) const;
        // Streams.
        LogEntryStream op(Operation operation, const ContextList& contexts) const;
        LogEntryStream opError(Operation operation, const ContextList& contexts) const;

        template <LogContextObject... Cs>
        LogEntryStream op(Operation operation, const Cs&... contexts) const
        {
            return stream(operation, ContextList{std::cref(static_cast<const ILogContext&>(contexts))...}, false);
        }
        template <LogContextObject... Cs>
        LogEntryStream opError(Operation operation, const Cs&... contexts) const
        {
            return stream(operation, ContextList{std::cref(static_cast<const ILogContext&>(contexts))...}, true);
        }
        // At once, flagged as error, the message as the record's text.
        template <LogContextObject... Cs>
        void opError(Operation operation, std::string_view message, const Cs&... contexts) const
        {
            opError(operation, message, ContextList{std::cref(static_cast<const ILogContext&>(contexts))...});
        }

        // Operation Info flagged as error.
        template <LogContextObject... Cs>
        LogEntryStream error(const Cs&... contexts) const
        {
            return opError(Operation::Info, contexts...);
        }

        MIDILOG_SHORTCUTS(Debug)
        MIDILOG_SHORTCUTS(Info)
        MIDILOG_SHORTCUTS(Started)
        MIDILOG_SHORTCUTS(Stopped)
        MIDILOG_SHORTCUTS(Connected)
        MIDILOG_SHORTCUTS(Disconnected)
        MIDILOG_SHORTCUTS(QueueSend)
        MIDILOG_SHORTCUTS(Send)
        MIDILOG_SHORTCUTS(FlushSend)
        MIDILOG_SHORTCUTS(WaitingForResponse)
        MIDILOG_SHORTCUTS(ResponseTimedOut)
        MIDILOG_SHORTCUTS(QueueReceive)
        MIDILOG_SHORTCUTS(Receive)
        MIDILOG_SHORTCUTS(DeviceScanStarted)
        MIDILOG_SHORTCUTS(DeviceFound)
        MIDILOG_SHORTCUTS(DeviceLost)
        MIDILOG_SHORTCUTS(CurrentDeviceChanged)
        MIDILOG_SHORTCUTS(PollingStatusChanged)
        MIDILOG_SHORTCUTS(PollingForStateChanges)
        MIDILOG_SHORTCUTS(PollingFoundStateChanges)
        MIDILOG_SHORTCUTS(PedalMarkedDirty)
        MIDILOG_SHORTCUTS(PedalMarkedClean)
        MIDILOG_SHORTCUTS(PedalStorageStateChanged)
        MIDILOG_SHORTCUTS(PedalApplyBackup)
        MIDILOG_SHORTCUTS(PedalLoadManyPresets)
        MIDILOG_SHORTCUTS(PedalWriteChangedPresets)
        MIDILOG_SHORTCUTS(PedalSelectPreset)
        MIDILOG_SHORTCUTS(PedalReceiveProgramChange)
        MIDILOG_SHORTCUTS(PresetSetAsCurrent)
        MIDILOG_SHORTCUTS(PresetMarkedDirty)
        MIDILOG_SHORTCUTS(PresetMarkedClean)
        MIDILOG_SHORTCUTS(PresetReload)
        MIDILOG_SHORTCUTS(PresetRead)
        MIDILOG_SHORTCUTS(PresetWrite)
        MIDILOG_SHORTCUTS(PresetAudition)
        MIDILOG_SHORTCUTS(PresetRenamed)
        MIDILOG_SHORTCUTS(StateApplyingDiff)
        MIDILOG_SHORTCUTS(StateSetParam)
        MIDILOG_SHORTCUTS(StateSetCurrentPreset)
        MIDILOG_SHORTCUTS(StateAssignParamsFromDevice)
        MIDILOG_SHORTCUTS(NotifyCurrentState)
        MIDILOG_SHORTCUTS(NotifyCurrentPreset)

    private:
        void emit(Operation operation, std::string_view text, bool isError, const ContextList& contexts) const;
        LogEntryStream stream(Operation operation, ContextList contexts, bool isError) const;

        const ILogContext* owner_;
    };

    using LogEntryStream = ContextLogger::LogEntryStream;

    constexpr ILogContext() : log(this) {}
    // A copy or a moved-to object logs as itself, never as its source.
    constexpr ILogContext(const ILogContext&) noexcept : log(this) {}
    constexpr ILogContext& operator=(const ILogContext&) noexcept { return *this; }

    // Describes this object into the record (fills its own section).
    virtual void collectLogData(MidiLogEntry& entry) const;
    virtual Context getContext() const;

    virtual ~ILogContext() = default;

    const ContextLogger log;
};

#undef MIDILOG_SHORTCUTS

// A logging context of kind C: derive from it and override collectLogData
// where there is a section to fill.
template <Context C>
class LogContext : public ILogContext {
public:
    Context getContext() const override { return C; }
};

// The process-wide structured log. Records go to one output, under a lock.
class MidiLogger {
    struct Made {
        explicit Made() = default;
    };

public:
    // The engine creates one logger per start and keeps it; coreInstanceLog
    // hands out the most recently made logger that is still alive, so nothing
    // else needs to register it. Loggers are only made shared, and are listed
    // once they are whole.
    static std::shared_ptr<MidiLogger> make();
    explicit MidiLogger(Made);
    ~MidiLogger();
    MidiLogger(const MidiLogger&) = delete;
    MidiLogger& operator=(const MidiLogger&) = delete;

    void setOutput(Output output);
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Builds the record from `context` and then from each extra context.
    void log(const ILogContext& context, Operation operation, std::string_view text, bool isError,
             const ContextList& contexts = {});
    void log(const MidiLogEntry& entry);
    void op(Operation operation, const ILogContext& context, std::string_view text, bool isError,
            const ContextList& contexts = {});

    // The engine's logger; empty while the engine has not started.
    static std::shared_ptr<MidiLogger> coreInstanceLog();

private:
    std::atomic<bool> enabled_{false};
    std::mutex lock_;
    Output output_;
};

// The engine's own context logger (context Core), for code without a context of its own.
extern const ILogContext::ContextLogger& coreLog;

} // namespace MidiLog
