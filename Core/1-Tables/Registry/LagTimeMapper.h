#pragma once

#include <array>
#include <cstdint>
#include <string>

// The lag-time curve: a piecewise-linear map from a raw value to a lag time in
// hundredths of a millisecond.
namespace LagTime {

using Breakpoints = std::array<std::int32_t, 21>;

// Raw-value breakpoints, strictly increasing.
inline constexpr Breakpoints A{107, 120,  132,  144,  164,  195,   222,   251,   273,   342,  512,
                               726, 1025, 3588, 6898, 9823, 11531, 14521, 19261, 29896, 49999};
// Lag time at each breakpoint, hundredths of a millisecond.
inline constexpr Breakpoints B{-30, -18, -6,   7,    27,   57,    85,    114,   136,   205,  376,
                               590, 890, 3460, 6779, 9712, 11425, 14423, 19177, 29841, 50000};

// The text of a curve value: "1.36 ms", "-0.30 ms", "6 ms", "500 ms".
std::string text(std::int32_t curveValue);

} // namespace LagTime

// Piecewise-linear value of x over increasing xs; ys[0] below xs[0], ys[20] above xs[20].
std::int32_t interpolateFixed(std::int32_t x, const LagTime::Breakpoints& xs, const LagTime::Breakpoints& ys);
// The lo with xs[lo] <= x < xs[lo + 1] by halving search: 0 below xs[1], 19 at or above xs[19].
int binarySearchInterval(const LagTime::Breakpoints& xs, std::int32_t x);
// The lag-time curve of a raw value.
std::int32_t AtoB(std::int32_t raw);
