#pragma once

#include <random>

namespace Util {

// A generator of the calling thread, seeded once from the system's entropy
// source when the thread first asks for it. Identifiers and view ids draw from
// it, so making many of them never costs a fresh entropy read each.
std::mt19937_64& threadRandomGenerator();

} // namespace Util
