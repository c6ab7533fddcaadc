#pragma once

#include <cstdint>
#include <ostream>

// Where a preset or a change comes from.
enum class Source : std::int32_t {
    UNKNOWN = -1,
    APP = 0,
    DEVICE = 1,
    DEVICE_STORAGE = 2,
};

const char* sourceName(Source source);
std::ostream& operator<<(std::ostream& out, Source source);
