#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The level-trim curve of a raw value 0..255: -20 dB at 0, about 0 dB at 127, +3 dB at 255.
double levelTrimCurve(std::int32_t raw);

// Turns (parameter name, raw value) into display text through named conversions.
class ValueConverter {
public:
    using Conversion = std::function<std::string(std::int32_t)>;

    ValueConverter();

    // The named conversion's text, or the raw value in decimal for any other name.
    std::string translate(const std::string& paramName, std::int32_t value) const;

    // Truncated level in decibels, no blank before the unit: "-17dB".
    static std::string levelTrim(std::int32_t value);

private:
    std::map<std::string, Conversion> conversions_;
};
