#pragma once

#include "MidiLogger/MidiLogEntry.h"

#include <functional>
#include <vector>

namespace MidiLog {

// A predicate over records, and a sink for records. Both are plain copyable
// function objects; every combinator below keeps copies of what it is given.
using Filter = std::function<bool(const MidiLogEntry&)>;
using Output = std::function<void(const MidiLogEntry&)>;

class _Filters {
public:
    _Filters();

    Filter all;
    Filter none;
    Filter errors;
    Filter debug;
    Filter info;
    Filter noisy;
    Filter exchange;
    Filter queueing;
    Filter connection;
    Filter pedal;
    Filter deviceManager;
    Filter presets;
    Filter currentState;

    // Empty lists give a filter that is never true.
    static Filter any(std::vector<Context> contexts);
    static Filter any(std::vector<Operation> operations);
    // Tried in list order, stopping at the first true one.
    static Filter any(std::vector<Filter> filters);
    // Tried in list order, stopping at the first false one; an empty list is always true.
    static Filter every(std::vector<Filter> filters);
    static Filter is(Context context);
    static Filter is(Operation operation);
    static Filter is(Context context, Operation operation);
    // An empty filter object negates to a filter that is true for every record.
    static Filter negate(Filter filter);
};

// The ready-made filters, built before main runs and only read afterwards.
extern const _Filters Filters;

Filter operator!(Filter filter);
Filter operator&&(Filter a, Filter b);
Filter operator||(Filter a, Filter b);

namespace Outputs {
Output noop();
Output filtered(Filter filter, Output output);
Output parallel(std::vector<Output> outputs);
} // namespace Outputs

// filter >> output: the output sees only the records the filter passes.
Output operator>>(Filter filter, Output output);

} // namespace MidiLog
