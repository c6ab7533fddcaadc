/*
 * Converts between a parameter's device value and the position its control shows. The strategies
 * share one interface: one passes values through, one asks the Cendral JQ decay functions, one
 * calls two functions handed to its constructor. The Parrow JQ time functions at the end have the
 * signature that last strategy takes, and both directions read the same range table, so they stay
 * each other's inverse up to rounding.
 */
#include "Editor/EditorFactoryStrategies.h"

#include "DeviceManager/Parameters/CendralJQStates.h"

#include <algorithm>
#include <array>
#include <cmath>

// ---- Direct -------------------------------------------------------------------

std::int32_t DirectMappingStrategy::mapToControlValue(std::int32_t, std::int32_t deviceValue) const
{
    return deviceValue;
}

std::int32_t DirectMappingStrategy::mapToDeviceValue(std::int32_t, std::int32_t controlValue) const
{
    return controlValue;
}

std::pair<std::int32_t, std::int32_t> DirectMappingStrategy::getRange(std::int32_t) const { return {0, 127}; }

// Matches everything, so a search that stops at the first match has to try it last.
bool DirectMappingStrategy::appliesTo(const std::string&, std::int32_t) const { return true; }

// ---- Cendral JQ decay -----------------------------------------------------------

std::int32_t CNJQDecayMappingStrategy::mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const
{
    return CendralJQStates::decayPosition(effectType, deviceValue);
}

std::int32_t CNJQDecayMappingStrategy::mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const
{
    return CendralJQStates::decayAtPosition(effectType, controlValue);
}

std::pair<std::int32_t, std::int32_t> CNJQDecayMappingStrategy::getRange(std::int32_t effectType) const
{
    return CendralJQStates::decayControlRange(effectType);
}

bool CNJQDecayMappingStrategy::appliesTo(const std::string& name, std::int32_t effectType) const
{
    return effectType >= 0 && (name == "[1]Decay" || name == "[2]Decay");
}

// ---- Function pair ----------------------------------------------------------------

PRJQMappingStrategy::PRJQMappingStrategy(Conversion toControl, Conversion toDevice, std::int32_t min, std::int32_t max)
    : toControl(toControl), toDevice(toDevice), min(min), max(max)
{
}

std::int32_t PRJQMappingStrategy::mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const
{
    // Each direction falls back on its own: with only this function set, positions still go back
    // to the device unconverted.
    return toControl ? toControl(effectType, deviceValue) : deviceValue;
}

std::int32_t PRJQMappingStrategy::mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const
{
    return toDevice ? toDevice(effectType, controlValue) : controlValue;
}

std::pair<std::int32_t, std::int32_t> PRJQMappingStrategy::getRange(std::int32_t) const { return {min, max}; }

bool PRJQMappingStrategy::appliesTo(const std::string&, std::int32_t) const { return toControl != nullptr; }

// ---- Parrow JQ time -----------------------------------------------------------------

namespace {

constexpr std::int32_t prjqTopPosition = 255;

// By machine: SPECTRAL, REVERSE, ICE, LOFI, FILTER, REVERB, DTAPE, DBUCKET,
// DIGITAL, DRUM, OILCAN, MULTI.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 12> prjqTimeRanges{{
    {60000, 2500000},
    {60000, 2500000},
    {60000, 2500000},
    {2000, 2500000},
    {60000, 2500000},
    {2000, 2500000},
    {60000, 2500000},
    {80000, 800000},
    {60000, 2500000},
    {200000, 2000000},
    {200000, 800000},
    {60000, 2500000},
}};

} // namespace

std::pair<std::int32_t, std::int32_t> getPrjqTimeRangeForEffectType(std::int32_t effectType)
{
    // Tested while still signed: a negative number cast to size_t would index far outside the
    // table.
    if (effectType < 0 || effectType >= static_cast<std::int32_t>(prjqTimeRanges.size()))
        return {0, 0};
    return prjqTimeRanges[static_cast<std::size_t>(effectType)];
}

std::int32_t mapPrjqTimeValueToIndex(std::int32_t effectType, std::int32_t timeValue)
{
    const auto [lo, hi] = getPrjqTimeRangeForEffectType(effectType);
    const std::int32_t v = std::clamp(timeValue, lo, hi);
    // An unknown machine has the range (0, 0); dividing by 1 instead of 0 gives position 0.
    const double span = hi == lo ? 1.0 : static_cast<double>(hi) - lo;
    // For machine 7 (80000 to 800000), 440000 lies halfway: 0.5 * 255 = 127.5, rounded to 128.
    return static_cast<std::int32_t>(std::lround((static_cast<double>(v) - lo) / span * prjqTopPosition));
}

std::int32_t mapPrjqControlValueToPrjqTimeValue(std::int32_t effectType, std::int32_t position)
{
    const std::int32_t p = std::clamp(position, 0, prjqTopPosition);
    const auto [lo, hi] = getPrjqTimeRangeForEffectType(effectType);
    // Position 128 on machine 7 gives 361412 above lo, so 441412 and not the 440000 that led to
    // it: one position spans about 2824 microseconds there. A position turned into a time and back
    // is unchanged for every machine in the table.
    const double offset = static_cast<double>(p) / prjqTopPosition * (static_cast<double>(hi) - lo);
    return lo + static_cast<std::int32_t>(std::lround(offset));
}

bool isPRJQTopLevelTime(const std::string& name) { return name == "[1]TIME" || name == "[2]TIME"; }
