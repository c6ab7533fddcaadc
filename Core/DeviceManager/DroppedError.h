#pragma once

#include <exception>
#include <string>

// For a catch-all that must go on: the place and what was thrown, for the log.
// Call it inside the catch block only.
inline std::string droppedErrorText(const char* place)
{
    std::string text = place;
    text += ": dropped after an exception: ";
    try {
        throw;
    } catch (const std::exception& error) {
        text += error.what();
    } catch (...) {
        text += "(not a standard exception)";
    }
    return text;
}
