#pragma once

#include "MidiLogger/MidiLogger.h"

#include <exception>
#include <source_location>

namespace MidiLog {

// Called from inside a catch block whose exception is dropped on purpose:
// writes what was dropped, and where, to the engine log as an error.
inline void logDroppedException(const std::source_location where = std::source_location::current())
{
    try {
        throw;
    } catch (const std::exception& error) {
        coreLog.opError_Info() << where.function_name() << ": dropped: " << error.what();
    } catch (...) {
        coreLog.opError_Info() << where.function_name() << ": dropped an exception of unknown type";
    }
}

} // namespace MidiLog
