/*
 * Describes the exception being handled and passes the text to the installed writer, letting no
 * exception out of the logging calls.
 */
#include "Utils/DroppedException.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace {

// Constant initialisation makes this usable even from catch blocks that run during static
// initialisation.
constinit std::atomic<DroppedExceptionWriter> installedWriter{nullptr};

} // namespace

std::string droppedExceptionText(std::string_view place)
{
    std::string text(place);
    text += ": dropped an exception: ";
    try {
        // Rethrows the current exception to learn its type; with none being handled this would end
        // the program.
        throw;
    } catch (const std::exception& e) {
        text += e.what();
    } catch (...) {
        text += "of an unknown type";
    }
    return text;
}

void logDroppedException(std::string_view place) noexcept
{
    try {
        // Loaded once, so the pointer tested is the one called.
        if (const DroppedExceptionWriter write = installedWriter.load())
            write(droppedExceptionText(place));
    } catch (...) {
        // The log itself failed (out of memory): the last resort is the standard error stream.
        std::fputs("logDroppedException: the engine log failed\n", stderr);
    }
}

void logDroppedException(std::source_location where) noexcept { logDroppedException(where.function_name()); }

void setDroppedExceptionWriter(DroppedExceptionWriter writer) noexcept { installedWriter.store(writer); }
