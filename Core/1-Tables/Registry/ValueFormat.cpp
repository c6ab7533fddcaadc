/*
 * Formats numbers with std::to_chars, which ignores the locale; the rounding and truncating
 * functions go through decimal and turn to fixed for values outside the 64-bit range.
 */
#include "Registry/ValueFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ValueFormat {
namespace {

// Beyond this magnitude the conversion to a 64-bit integer is not defined.
constexpr double integerLimit = 9.2e18;

} // namespace

std::string decimal(std::int64_t n)
{
    // The longest value, the smallest 64-bit integer, takes 20 characters, so the conversion
    // cannot fail.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, result.ptr);
}

std::string fixed(double x, int digits)
{
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x < 0 ? "-inf" : "inf";
    digits = std::clamp(digits, 0, 60);
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, digits);
    if (result.ec != std::errc{})
        return {};
    return std::string(buffer, result.ptr);
}

std::string roundedDecimal(double x)
{
    // Written as a negated comparison so that NaN, too, goes to fixed instead of llround.
    if (!(std::fabs(x) < integerLimit))
        return fixed(x, 0);
    return decimal(std::llround(x));
}

std::string truncatedDecimal(double x)
{
    if (!(std::fabs(x) < integerLimit))
        return fixed(std::trunc(x), 0);
    return decimal(static_cast<std::int64_t>(x));
}

} // namespace ValueFormat
