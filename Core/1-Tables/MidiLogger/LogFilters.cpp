/*
 * Builds predicates over log records and connects them to outputs. The constructor of _Filters
 * sets up the ready-made predicates, the static functions make new ones, and the operators are
 * short forms of those functions. A predicate placed in front of an output through filtered
 * decides record by record whether the output runs. Throughout, an empty filter counts as false
 * and an empty output is skipped, because calling an empty std::function throws.
 */
#include "MidiLogger/LogFilters.h"

#include <algorithm>
#include <utility>

namespace MidiLog {

namespace {

// The list's storage lasts only for the calling expression, so it is searched here and must not be
// kept.
bool hasOperation(const MidiLogEntry& e, std::initializer_list<Operation> ops)
{
    return std::find(ops.begin(), ops.end(), e.operation) != ops.end();
}

} // namespace

_Filters::_Filters()
    : all([](const MidiLogEntry&) { return true; }), none([](const MidiLogEntry&) { return false; }),
      errors([](const MidiLogEntry& e) { return e.isError; }),
      debug([](const MidiLogEntry& e) { return e.operation == Operation::Debug; }),
      info([](const MidiLogEntry& e) { return e.operation == Operation::Info; }), noisy([](const MidiLogEntry& e) {
          // Includes every operation of `queueing`, so `!noisy` hides the queue records as well as
          // polling and scanning.
          return hasOperation(e, {Operation::PollingForStateChanges, Operation::DeviceScanStarted, Operation::QueueSend,
                                  Operation::QueueReceive, Operation::FlushSend});
      }),
      exchange([](const MidiLogEntry& e) {
          return hasOperation(
              e, {Operation::Send, Operation::Receive, Operation::WaitingForResponse, Operation::ResponseTimedOut});
      }),
      queueing([](const MidiLogEntry& e) {
          return hasOperation(e, {Operation::QueueSend, Operation::QueueReceive, Operation::FlushSend});
      }),
      connection([](const MidiLogEntry& e) {
          return hasOperation(e, {Operation::Connected, Operation::Disconnected});
      }),
      pedal([](const MidiLogEntry& e) { return e.context == Context::Device || e.pedal.has_value(); }),
      deviceManager([](const MidiLogEntry& e) { return e.context == Context::DeviceManager; }),
      presets([](const MidiLogEntry& e) {
          // Three separate ways in: applying a backup counts even when the record has no preset
          // data, and a record from another context counts if it carries a preset.
          return e.operation == Operation::PedalApplyBackup || e.context == Context::Preset || e.preset.has_value();
      }),
      currentState([](const MidiLogEntry& e) { return e.context == Context::CurrentState; })
{
}

Filter _Filters::any(std::vector<Context> contexts)
{
    return [contexts = std::move(contexts)](const MidiLogEntry& e) {
        return std::find(contexts.begin(), contexts.end(), e.context) != contexts.end();
    };
}

Filter _Filters::any(std::vector<Operation> operations)
{
    return [operations = std::move(operations)](const MidiLogEntry& e) {
        return std::find(operations.begin(), operations.end(), e.operation) != operations.end();
    };
}

Filter _Filters::any(std::vector<Filter> filters)
{
    return [filters = std::move(filters)](const MidiLogEntry& e) {
        // Empty entries are skipped and do not spoil the rest: an empty filter joined with `info`
        // behaves like `info`.
        for (const auto& f : filters)
            if (static_cast<bool>(f) && f(e))
                return true;
        return false;
    };
}

Filter _Filters::every(std::vector<Filter> filters)
{
    return [filters = std::move(filters)](const MidiLogEntry& e) {
        // Here one empty entry makes the whole result false for every record, the opposite of
        // being skipped as in `any`.
        for (const auto& f : filters)
            if (!static_cast<bool>(f) || !f(e))
                return false;
        return true;
    };
}

Filter _Filters::is(Context context)
{
    return [context](const MidiLogEntry& e) { return e.context == context; };
}

Filter _Filters::is(Operation operation)
{
    return [operation](const MidiLogEntry& e) { return e.operation == operation; };
}

Filter _Filters::is(Context context, Operation operation)
{
    return [context, operation](const MidiLogEntry& e) { return e.operation == operation && e.context == context; };
}

Filter _Filters::negate(Filter filter)
{
    return [filter = std::move(filter)](const MidiLogEntry& e) { return !static_cast<bool>(filter) || !filter(e); };
}

// The order of static initialisation between source files is not fixed, so initialisers of static
// objects elsewhere must not read this.
const _Filters Filters;

Filter operator!(Filter filter) { return _Filters::negate(std::move(filter)); }

// Both operands are built first, as with any overloaded operator, but the resulting filter still
// skips `b` when `a` is false.
Filter operator&&(Filter a, Filter b) { return _Filters::every({std::move(a), std::move(b)}); }

Filter operator||(Filter a, Filter b) { return _Filters::any(std::vector<Filter>{std::move(a), std::move(b)}); }

namespace Outputs {

Output noop()
{
    // Unlike an empty Output, this one can be called without a check.
    return [](const MidiLogEntry&) {};
}

Output filtered(Filter filter, Output output)
{
    return [filter = std::move(filter), output = std::move(output)](const MidiLogEntry& e) {
        if (static_cast<bool>(filter) && static_cast<bool>(output) && filter(e))
            output(e);
    };
}

Output parallel(std::vector<Output> outputs)
{
    // Runs the outputs one after another in list order on the calling thread; an exception from
    // one reaches the caller and the later ones are not run.
    return [outputs = std::move(outputs)](const MidiLogEntry& e) {
        for (const auto& o : outputs)
            if (static_cast<bool>(o))
                o(e);
    };
}

} // namespace Outputs

// This operator binds tighter than && and ||, so a combined filter needs parentheses: `(a && b) >>
// output`.
Output operator>>(Filter filter, Output output) { return Outputs::filtered(std::move(filter), std::move(output)); }

} // namespace MidiLog
