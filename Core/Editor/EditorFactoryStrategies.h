#pragma once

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
