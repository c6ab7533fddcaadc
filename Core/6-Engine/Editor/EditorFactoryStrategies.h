#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// The conversion between a parameter's device value and the position an editor
// control shows on its own scale. The effect type is the machine number of the
// control's channel, -1 while it is not known; implementations read the tables
// of the machine they are given. Strategies hold no mutable state and may be
// shared between controls and called from any thread.
class IValueMappingStrategy {
public:
    virtual ~IValueMappingStrategy() = default;

    virtual std::int32_t mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const = 0;
    virtual std::int32_t mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const = 0;
    // The (min, max) of the control position.
    virtual std::pair<std::int32_t, std::int32_t> getRange(std::int32_t effectType) const = 0;
    virtual bool appliesTo(const std::string& name, std::int32_t effectType) const = 0;
};

// One to one, over the range 0..127 for every machine.
class DirectMappingStrategy : public IValueMappingStrategy {
public:
    std::int32_t mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const override;
    std::int32_t mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const override;
    std::pair<std::int32_t, std::int32_t> getRange(std::int32_t effectType) const override;
    bool appliesTo(const std::string& name, std::int32_t effectType) const override;
};

// The Cendral JQ reverb decay: the position is the index into the machine's
// decay table. Without a machine (a negative effect type) values pass through
// over 0..127.
class CNJQDecayMappingStrategy : public IValueMappingStrategy {
public:
    // The nearest entry's index; of two equally near entries the lower wins.
    std::int32_t mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const override;
    // The entry at the position; a position outside the table gives the last entry.
    std::int32_t mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const override;
    std::pair<std::int32_t, std::int32_t> getRange(std::int32_t effectType) const override;
    // "[1]Decay" or "[2]Decay" exactly, once a machine is known.
    bool appliesTo(const std::string& name, std::int32_t effectType) const override;
};

// A strategy made of two plain conversion functions and a fixed range; a
// missing function passes values through unchanged.
class PRJQMappingStrategy : public IValueMappingStrategy {
public:
    using Conversion = std::int32_t (*)(std::int32_t effectType, std::int32_t value);

    PRJQMappingStrategy(Conversion toControl, Conversion toDevice, std::int32_t min, std::int32_t max);

    std::int32_t mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const override;
    std::int32_t mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const override;
    std::pair<std::int32_t, std::int32_t> getRange(std::int32_t effectType) const override;
    // Whether it has a to-control conversion; the name and machine are not read.
    bool appliesTo(const std::string& name, std::int32_t effectType) const override;

    const Conversion toControl;
    const Conversion toDevice;
    const std::int32_t min;
    const std::int32_t max;
};

// The delay time range (lo, hi) in microseconds of a Parrow JQ machine; (0, 0)
// for a number that names no machine.
std::pair<std::int32_t, std::int32_t> getPrjqTimeRangeForEffectType(std::int32_t effectType);

// A Parrow JQ channel time to its position 0..255, evenly over the machine's
// range (times outside it are clamped first), and back.
std::int32_t mapPrjqTimeValueToIndex(std::int32_t effectType, std::int32_t timeValue);
std::int32_t mapPrjqControlValueToPrjqTimeValue(std::int32_t effectType, std::int32_t position);

// "[1]TIME" or "[2]TIME": a Parrow JQ channel's main time parameter.
bool isPRJQTopLevelTime(const std::string& name);

// ---- The compact pedals' curved knobs ---------------------------------------------
//
// Each of these knobs turns along a curve of its pedal: its position runs
// evenly along the needle's travel, over the parameter's own range, and the
// device value follows the curve. Positions and device values share the ends
// of the range; a position is rounded to the nearest one, so a device value
// shows within half a position of where its curve puts it. The range never
// depends on a machine: these pedals have none.

// The Lirra's lag time, in hundredths of a millisecond over 1..49999: the
// needle passes an entry of `entriesMs` every 1/20 of its travel, from 1.07
// to 499.99 ms, straight between them. Values below the first entry show at
// the start, from 499.9 ms on at the end. A position within 1/100 of a step
// of an entry sends that entry, and the lowest position the first entry: the
// knob never turns below 1.07 ms, which typed entry can reach.
class LirraLagTimeMappingStrategy : public IValueMappingStrategy {
public:
    static constexpr std::int32_t lowest = 1;
    static constexpr std::int32_t highest = 49999;
    static const std::array<double, 21> entriesMs;

    // The fraction of the travel (0 to 1) of a value in milliseconds, and the
    // value in hundredths, truncated, at a fraction.
    static double fractionOf(double milliseconds);
    static std::int32_t hundredthsAt(double fraction);

    std::int32_t mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const override;
    std::int32_t mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const override;
    std::pair<std::int32_t, std::int32_t> getRange(std::int32_t effectType) const override;
    bool appliesTo(const std::string& name, std::int32_t effectType) const override;
};

// The Wexley's tremolo speed over 891..99, a range that runs backwards (the
// knob is inverted): the first `bend` of the range's span fills the first
// half of the needle's travel, the rest the second half, each evenly.
class WexleySpeedMappingStrategy : public IValueMappingStrategy {
public:
    static constexpr std::int32_t slowest = 891;
    static constexpr std::int32_t fastest = 99;
    static constexpr float bend = 0.845f;

    // The fraction of the travel of a fraction of the range's span, clamped
    // to 0..1, and back.
    static double travelOf(float span);
    static double spanAt(double travel);

    std::int32_t mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const override;
    std::int32_t mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const override;
    std::pair<std::int32_t, std::int32_t> getRange(std::int32_t effectType) const override;
    bool appliesTo(const std::string& name, std::int32_t effectType) const override;
};

// The Tobb's delay time in milliseconds over 20..1600: straight from 20 ms at
// the start to 90 at 33/255 of the travel, 330 at 127/255, 1030 at 221/255;
// the last stretch starts again from 220/255 just above 1030 ms and reaches
// the end at 1599 ms, so 1031 to 1045 ms show a little below 1030. A position
// up to 1030's sends a time of the stretch below it, one above it of the last
// stretch; the last position sends 1600.
class TobbTimeMappingStrategy : public IValueMappingStrategy {
public:
    static constexpr std::int32_t shortest = 20;
    static constexpr std::int32_t longest = 1600;

    // The fraction of the travel of a time, not clamped (1600 lies a little
    // past the end), and the time at a fraction.
    static double travelOf(std::int32_t milliseconds);
    static double millisecondsAt(double travel);

    std::int32_t mapToControlValue(std::int32_t effectType, std::int32_t deviceValue) const override;
    std::int32_t mapToDeviceValue(std::int32_t effectType, std::int32_t controlValue) const override;
    std::pair<std::int32_t, std::int32_t> getRange(std::int32_t effectType) const override;
    bool appliesTo(const std::string& name, std::int32_t effectType) const override;
};
