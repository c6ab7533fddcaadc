/*
 * Maps a parameter name to a conversion function, here only the logarithmic level-trim curve, and
 * prints other values in decimal.
 */
#include "Registry/ValueConverter.h"

#include "Registry/ValueFormat.h"

#include <cmath>

double levelTrimCurve(std::int32_t raw)
{
    constexpr double K = 200.544310616758;
    // K1 is K + 1, the x of raw 255, where the logarithms cancel to 1 and give 23 - 20 = 3.
    constexpr double K1 = 201.544310616758;
    const double x = raw / 255.0 * K + 1;
    return std::log10(x) / std::log10(K) / (std::log10(K1) / std::log10(K)) * 23 + (-20);
}

ValueConverter::ValueConverter() { conversions_.emplace("Level Trim", &ValueConverter::levelTrim); }

std::string ValueConverter::translate(const std::string& paramName, std::int32_t value) const
{
    const auto it = conversions_.find(paramName);
    if (it == conversions_.end())
        return ValueFormat::decimal(value);
    return it->second(value);
}

std::string ValueConverter::levelTrim(std::int32_t value)
{
    return ValueFormat::truncatedDecimal(levelTrimCurve(value)) + "dB";
}
