#include "Utils/DroppedException.h"

#include "MidiLogger/MidiLogger.h"

#include <cstdio>
#include <exception>

void logDroppedException(std::string_view place) noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            MidiLog::coreLog.error() << place << ": dropped an exception: " << e.what();
        } catch (...) {
            MidiLog::coreLog.error() << place << ": dropped an exception of an unknown type";
        }
    } catch (...) {
        // The log itself failed (out of memory): the last resort is the standard error stream.
        std::fputs("logDroppedException: the engine log failed\n", stderr);
    }
}
