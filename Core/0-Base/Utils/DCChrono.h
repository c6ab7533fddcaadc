#pragma once

#include <chrono>
#include <cstdint>

namespace DCChrono {
// Milliseconds of the system clock since 1970.
inline std::int64_t timeNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace DCChrono
