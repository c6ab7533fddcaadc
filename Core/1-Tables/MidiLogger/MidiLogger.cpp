#include "MidiLogger/MidiLogger.h"

#include "Utils/DroppedException.h"

namespace MidiLog {

namespace {

// The loggers alive, oldest first. Their lifetime is owned by whoever holds
// their shared pointers; the list only lets a lookup take a new reference.
// Never destroyed: loggers held by other static objects may go away at exit
// after this file's statics.
struct LiveLoggers {
    std::mutex lock;
    std::vector<std::weak_ptr<MidiLogger>> loggers;
};

LiveLoggers& live()
{
    static auto* instance = new LiveLoggers;
    return *instance;
}

constinit LogContext<Context::Core> coreContext;

// Set while this thread reports a record the logger dropped: that report goes
// through the logger too, and if it fails as well it is not reported again.
thread_local bool reportingDrop = false;

// From a catch block of the logger: logs, as an engine error, what was dropped.
void reportDropped(std::string_view place) noexcept
{
    if (reportingDrop)
        return;
    reportingDrop = true;
    logDroppedException(place);
    reportingDrop = false;
}

} // namespace

const ILogContext::ContextLogger& coreLog = coreContext.log;

// --- ILogContext -------------------------------------------------------------

void ILogContext::collectLogData(MidiLogEntry&) const {}

Context ILogContext::getContext() const { return Context::Unspecified; }

// --- LogEntryStream ----------------------------------------------------------

ILogContext::ContextLogger::LogEntryStream::LogEntryStream(Flush flush) : flush_(std::move(flush)) {}

ILogContext::ContextLogger::LogEntryStream::LogEntryStream(const ContextLogger& logger, Operation operation,
                                                           bool isError, ContextList contexts)
    : logger_(&logger), operation_(operation), isError_(isError), contexts_(std::move(contexts))
{
}

ILogContext::ContextLogger::LogEntryStream::LogEntryStream(LogEntryStream&& other) noexcept
    : flush_(std::move(other.flush_)), logger_(std::exchange(other.logger_, nullptr)), operation_(other.operation_),
      isError_(other.isError_), contexts_(std::move(other.contexts_)), stream_(std::move(other.stream_))
{
    other.flush_ = nullptr;
    other.stream_.reset();
}

std::ostream& ILogContext::ContextLogger::LogEntryStream::text()
{
    if (!logger_ && !static_cast<bool>(flush_)) {
        thread_local std::ostream discard(nullptr);
        return discard;
    }
    if (!stream_)
        stream_.emplace();
    return *stream_;
}

ILogContext::ContextLogger::LogEntryStream::~LogEntryStream()
{
    if (!logger_ && !static_cast<bool>(flush_))
        return;
    try {
        const std::string written = stream_ ? stream_->str() : std::string();
        if (logger_)
            logger_->emit(operation_, written, isError_, contexts_);
        else
            flush_(written);
    } catch (...) {
        // Nothing can be logged here: what failed is the text's copy or the
        // logger's own look-up, the very steps a report of it would take (a
        // failure further on is reported by MidiLogger::log).
    }
}

// --- ContextLogger -----------------------------------------------------------

void ILogContext::ContextLogger::emit(Operation operation, std::string_view text, bool isError,
                                      const ContextList& contexts) const
{
    if (auto logger = MidiLogger::coreInstanceLog())
        logger->op(operation, *owner_, text, isError, contexts);
}

ILogContext::ContextLogger::LogEntryStream ILogContext::ContextLogger::stream(Operation operation, ContextList contexts,
                                                                              bool isError) const
{
    if (!MidiLogger::coreInstanceLog())
        return LogEntryStream(nullptr);
    return LogEntryStream(*this, operation, isError, std::move(contexts));
}

void ILogContext::ContextLogger::op(Operation operation, std::string_view text, const ContextList& contexts) const
{
    emit(operation, text, false, contexts);
}

void ILogContext::ContextLogger::opError(Operation operation, std::string_view text, const ContextList& contexts) const
{
    emit(operation, text, true, contexts);
}

ILogContext::ContextLogger::LogEntryStream ILogContext::ContextLogger::op(Operation operation,
                                                                          const ContextList& contexts) const
{
    return stream(operation, contexts, false);
}

ILogContext::ContextLogger::LogEntryStream ILogContext::ContextLogger::opError(Operation operation,
                                                                               const ContextList& contexts) const
{
    return stream(operation, contexts, true);
}

// --- MidiLogger --------------------------------------------------------------

std::shared_ptr<MidiLogger> MidiLogger::make()
{
    // From the first logger on, what a catch block drops is an error of this log.
    setDroppedExceptionWriter([](const std::string& text) { coreLog.error() << text; });
    auto logger = std::make_shared<MidiLogger>(Made{});
    std::lock_guard guard(live().lock);
    live().loggers.push_back(logger);
    return logger;
}

MidiLogger::MidiLogger(Made) : output_(Outputs::noop()) {}

MidiLogger::~MidiLogger()
{
    {
        // This one is expired already, as is any other on its way out.
        std::lock_guard guard(live().lock);
        std::erase_if(live().loggers, [](const std::weak_ptr<MidiLogger>& entry) { return entry.expired(); });
    }
    // Let an output call in progress end before the output goes away.
    std::lock_guard guard(lock_);
}

std::shared_ptr<MidiLogger> MidiLogger::coreInstanceLog()
{
    std::lock_guard guard(live().lock);
    const auto& loggers = live().loggers;
    for (auto it = loggers.rbegin(); it != loggers.rend(); ++it)
        if (auto logger = it->lock())
            return logger;
    return {};
}

void MidiLogger::setOutput(Output output)
{
    std::lock_guard guard(lock_);
    output_ = std::move(output);
}

void MidiLogger::setEnabled(bool enabled) { enabled_.store(enabled); }

bool MidiLogger::isEnabled() const { return enabled_.load(); }

void MidiLogger::log(const ILogContext& context, Operation operation, std::string_view text, bool isError,
                     const ContextList& contexts)
{
    if (!isEnabled())
        return;
    try {
        MidiLogEntry entry;
        entry.time = logNow();
        entry.context = context.getContext();
        entry.operation = operation;
        entry.message = std::string(text);
        entry.isError = isError;
        context.collectLogData(entry);
        for (const ILogContext& extra : contexts)
            extra.collectLogData(entry);
        log(entry);
    } catch (...) {
        // The record could not be made (a context failed to describe itself,
        // or memory ran out): it is lost, and that is logged in its place.
        reportDropped("MidiLog::MidiLogger::log");
    }
}

void MidiLogger::log(const MidiLogEntry& entry)
{
    if (!isEnabled())
        return;
    std::lock_guard guard(lock_);
    if (!static_cast<bool>(output_))
        return;
    try {
        output_(entry);
    } catch (...) {
        // Nothing can be logged here: a report would go to the output that has
        // just failed, through the lock held here (it would deadlock).
    }
}

void MidiLogger::op(Operation operation, const ILogContext& context, std::string_view text, bool isError,
                    const ContextList& contexts)
{
    log(context, operation, text, isError, contexts);
}

} // namespace MidiLog
