#pragma once

#include <source_location>
#include <string>
#include <string_view>

// For a catch block that must go on after an exception: what was dropped, and
// where. Call these only from inside a catch block.

// "place: dropped an exception: what()", for a log of the caller's own.
std::string droppedExceptionText(std::string_view place);

// Logs that text as an error of the engine log.
void logDroppedException(std::string_view place) noexcept;
// The same, naming the function the call is written in.
void logDroppedException(std::source_location where = std::source_location::current()) noexcept;

// Where logDroppedException writes. The engine log (MidiLogger/) installs its
// writer when its first logger is made; until then the text goes nowhere, as a
// record of the engine log does while there is no logger.
using DroppedExceptionWriter = void (*)(const std::string& text);
void setDroppedExceptionWriter(DroppedExceptionWriter writer) noexcept;
