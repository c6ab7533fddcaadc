#include "Editor/EditorFactoryStrategies.h"

#include "ParameterTables/CendralJQStates.h"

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
    if (effectType < 0 || effectType >= static_cast<std::int32_t>(prjqTimeRanges.size()))
        return {0, 0};
    return prjqTimeRanges[static_cast<std::size_t>(effectType)];
}

std::int32_t mapPrjqTimeValueToIndex(std::int32_t effectType, std::int32_t timeValue)
{
    const auto [lo, hi] = getPrjqTimeRangeForEffectType(effectType);
    const std::int32_t v = std::clamp(timeValue, lo, hi);
    const double span = hi == lo ? 1.0 : static_cast<double>(hi) - lo;
    return static_cast<std::int32_t>(std::lround((static_cast<double>(v) - lo) / span * prjqTopPosition));
}

std::int32_t mapPrjqControlValueToPrjqTimeValue(std::int32_t effectType, std::int32_t position)
{
    const std::int32_t p = std::clamp(position, 0, prjqTopPosition);
    const auto [lo, hi] = getPrjqTimeRangeForEffectType(effectType);
    const double offset = static_cast<double>(p) / prjqTopPosition * (static_cast<double>(hi) - lo);
    return lo + static_cast<std::int32_t>(std::lround(offset));
}

bool isPRJQTopLevelTime(const std::string& name) { return name == "[1]TIME" || name == "[2]TIME"; }

// ---- The compact pedals' curved knobs ------------------------------------------------

namespace {

// The nearest position at a fraction of the travel from `first` to `last`,
// which may run either way.
std::int32_t positionAt(double fraction, std::int32_t first, std::int32_t last)
{
    const double span = static_cast<double>(last) - first;
    return first + static_cast<std::int32_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * span));
}

// The fraction of the travel from `first` to `last` of a position, clamped to 0..1.
double fractionAt(std::int32_t position, std::int32_t first, std::int32_t last)
{
    const double span = static_cast<double>(last) - first;
    return std::clamp((static_cast<double>(position) - first) / span, 0.0, 1.0);
}

} // namespace

const std::array<double, 21> LirraLagTimeMappingStrategy::entriesMs = {
    1.07, 1.2,   1.32,  1.44,  1.64,  1.95,   2.22,   2.51,   2.73,   3.42,  5.12,
    7.26, 10.25, 35.88, 68.98, 98.23, 115.31, 145.21, 192.61, 298.96, 499.99};

double LirraLagTimeMappingStrategy::fractionOf(double milliseconds)
{
    if (milliseconds <= 1.07)
        return 0;
    if (milliseconds >= 499.9)
        return 1;
    for (std::size_t i = 1; i < entriesMs.size(); ++i) {
        const double lower = entriesMs[i - 1];
        const double upper = entriesMs[i];
        if (lower <= milliseconds && upper >= milliseconds)
            return 0.05 * (static_cast<double>(i - 1) + (milliseconds - lower) / (upper - lower));
    }
    return 0;
}

std::int32_t LirraLagTimeMappingStrategy::hundredthsAt(double fraction)
{
    for (std::size_t i = 1; i < entriesMs.size(); ++i) {
        const double lo = static_cast<double>(i - 1) * 0.05;
        const double hi = static_cast<double>(i) * 0.05;
        if (lo <= fraction && hi >= fraction) {
            double t = (fraction - lo) / (hi - lo);
            if (t <= 0.01)
                t = 0;
            else if (t >= 0.99)
                t = 1;
            const double ms = entriesMs[i - 1] + (entriesMs[i] - entriesMs[i - 1]) * t;
            return static_cast<std::int32_t>(ms * 100);
        }
    }
    return static_cast<std::int32_t>((fraction < 0 ? entriesMs.front() : entriesMs.back()) * 100);
}

std::int32_t LirraLagTimeMappingStrategy::mapToControlValue(std::int32_t, std::int32_t deviceValue) const
{
    return positionAt(fractionOf(deviceValue / 100.0), lowest, highest);
}

std::int32_t LirraLagTimeMappingStrategy::mapToDeviceValue(std::int32_t, std::int32_t controlValue) const
{
    return hundredthsAt(fractionAt(controlValue, lowest, highest));
}

std::pair<std::int32_t, std::int32_t> LirraLagTimeMappingStrategy::getRange(std::int32_t) const
{
    return {lowest, highest};
}

bool LirraLagTimeMappingStrategy::appliesTo(const std::string& name, std::int32_t) const { return name == "Lag Time"; }

double WexleySpeedMappingStrategy::travelOf(float span)
{
    const float l = std::clamp(span, 0.0f, 1.0f);
    if (l < bend)
        return 0.5 * static_cast<double>(l) / static_cast<double>(bend);
    return 0.5 + 0.5 * static_cast<double>(l - bend) / static_cast<double>(1.0f - bend);
}

double WexleySpeedMappingStrategy::spanAt(double travel)
{
    const double t = std::clamp(travel, 0.0, 1.0);
    if (t < 0.5)
        return t / 0.5 * static_cast<double>(bend);
    return static_cast<double>(bend) + (t - 0.5) / 0.5 * static_cast<double>(1.0f - bend);
}

std::int32_t WexleySpeedMappingStrategy::mapToControlValue(std::int32_t, std::int32_t deviceValue) const
{
    const double span = (static_cast<double>(deviceValue) - slowest) / (static_cast<double>(fastest) - slowest);
    return positionAt(travelOf(static_cast<float>(span)), slowest, fastest);
}

std::int32_t WexleySpeedMappingStrategy::mapToDeviceValue(std::int32_t, std::int32_t controlValue) const
{
    return positionAt(spanAt(fractionAt(controlValue, slowest, fastest)), slowest, fastest);
}

std::pair<std::int32_t, std::int32_t> WexleySpeedMappingStrategy::getRange(std::int32_t) const
{
    return {slowest, fastest};
}

bool WexleySpeedMappingStrategy::appliesTo(const std::string& name, std::int32_t) const { return name == "Speed"; }

double TobbTimeMappingStrategy::travelOf(std::int32_t milliseconds)
{
    const double v = milliseconds;
    if (milliseconds < 20)
        return 0;
    if (milliseconds <= 90)
        return (v - 20) * 0.001848739495798;
    if (milliseconds <= 330)
        return 0.129411764705882 + (v - 90) / 240.0 * 0.368627450980393;
    if (milliseconds <= 1030)
        return 0.498039215686275 + (v - 330) / 700.0 * 0.368627450980393;
    return 0.862745098039216 + (v - 1030) / 569.0 * 0.137254901960784;
}

double TobbTimeMappingStrategy::millisecondsAt(double travel)
{
    if (travel <= 0.129411764705882)
        return 20 + travel / 0.001848739495798;
    if (travel <= 0.498039215686275)
        return 90 + (travel - 0.129411764705882) / 0.368627450980393 * 240.0;
    if (travel <= 0.498039215686275 + 0.368627450980393)
        return 330 + (travel - 0.498039215686275) / 0.368627450980393 * 700.0;
    return 1030 + (travel - 0.862745098039216) / 0.137254901960784 * 569.0;
}

std::int32_t TobbTimeMappingStrategy::mapToControlValue(std::int32_t, std::int32_t deviceValue) const
{
    return positionAt(travelOf(deviceValue), shortest, longest);
}

std::int32_t TobbTimeMappingStrategy::mapToDeviceValue(std::int32_t, std::int32_t controlValue) const
{
    const double travel = fractionAt(controlValue, shortest, longest);
    if (travel >= 1)
        return longest;
    return std::clamp(static_cast<std::int32_t>(std::lround(millisecondsAt(travel))), shortest, longest);
}

std::pair<std::int32_t, std::int32_t> TobbTimeMappingStrategy::getRange(std::int32_t) const
{
    return {shortest, longest};
}

bool TobbTimeMappingStrategy::appliesTo(const std::string& name, std::int32_t) const { return name == "Time"; }
