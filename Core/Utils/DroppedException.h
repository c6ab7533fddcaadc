#pragma once

#include <string_view>

// Logs, as an error of the engine log, the exception being handled and the
// place that drops it. Call it only from inside a catch block.
void logDroppedException(std::string_view place) noexcept;
