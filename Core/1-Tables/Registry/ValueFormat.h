#pragma once

#include <cstdint>
#include <string>

// Number texts of the value mappers. They never depend on the user's locale.
namespace ValueFormat {

// The integer in decimal digits, "-" before negative numbers.
std::string decimal(std::int64_t n);

// Fixed-point text with exactly `digits` digits after the point (no point for 0),
// rounded to nearest from the exact value, ties to even. Non-finite values give
// "nan", "inf" or "-inf".
std::string fixed(double x, int digits);
inline std::string sixDecimal(double x) { return fixed(x, 6); }

// decimal(round(x)) with halves away from zero, and decimal(trunc(x)).
// A value that no 64-bit integer holds gives the fixed(x, 0) text.
std::string roundedDecimal(double x);
std::string truncatedDecimal(double x);

} // namespace ValueFormat
