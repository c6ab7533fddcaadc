#pragma once

#include "Registry/ValueFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Display callback: (raw value, effect type) -> text. Reverse callback: raw value -> number.
using ValueDisplayCallback = std::function<std::string(std::int32_t, std::int32_t)>;
using ValueReverseCallback = std::function<float(std::int32_t)>;

// Shows a raw value as text; without a callback, the value in decimal.
class ValueMapper {
public:
    ValueMapper() = default;
    explicit ValueMapper(ValueDisplayCallback callback) : callback_(std::move(callback)) {}

    std::string map(std::int32_t value, std::int32_t effectType) const
    {
        return callback_ ? callback_(value, effectType) : ValueFormat::decimal(value);
    }

private:
    ValueDisplayCallback callback_;
};

// Turns a raw value into a number; without a callback, the value itself.
class ReverseValueMapper {
public:
    ReverseValueMapper() = default;
    explicit ReverseValueMapper(ValueReverseCallback callback) : callback_(std::move(callback)) {}

    float map(std::int32_t value) const { return callback_ ? callback_(value) : static_cast<float>(value); }

private:
    ValueReverseCallback callback_;
};

// The three callbacks of one parameter: display with unit, display without unit, reverse.
struct MapperPair {
    ValueDisplayCallback withUnit;
    ValueDisplayCallback withoutUnit;
    ValueReverseCallback reverse;
};

// The three mappers a parameter record keeps; none of them is empty.
struct ValueMappingGroup {
    std::shared_ptr<ValueMapper> withUnit;
    std::shared_ptr<ValueMapper> withoutUnit;
    std::shared_ptr<ReverseValueMapper> reverse;
};

// Builders of value mappings and the per-model tables. Builders copy their arguments
// into the callbacks they return; a unit argument marked unused is ignored because the
// text carries its own suffix.
class ValueMapperFactory {
public:
    using DisplayCallback = ValueDisplayCallback;
    using ReverseCallback = ValueReverseCallback;
    using IntSource = std::function<int()>;
    using MappingTable = std::map<std::uint16_t, std::map<std::string, MapperPair>>;
    using UnitTable = std::map<std::uint16_t, std::map<std::string, std::string>>;

    // General display builders.
    static DisplayCallback createDBMapper(std::int32_t min, std::int32_t max, std::uint16_t steps, std::string unit);
    static DisplayCallback createVectorMapper(std::vector<std::string> values);
    static DisplayCallback createContinousMapper(std::string zeroText);
    static DisplayCallback createReleaseMapper(float min, float max, std::uint16_t steps, std::string zeroText,
                                               std::string unit);
    static DisplayCallback createVinylMapper();
    static DisplayCallback createLinearlMapper();
    static DisplayCallback createBeatMapper(std::int32_t offset, std::int32_t count);
    static DisplayCallback createBalancedMapper(std::int32_t steps, std::string lowText, std::string highText);
    static DisplayCallback plusMinusMapper(std::int32_t steps);
    static DisplayCallback createLevelTrim(const std::string& unusedUnit);
    static DisplayCallback createLagTime(const std::string& unusedUnit);
    static DisplayCallback createSpeed(const std::string& unusedUnit);
    static DisplayCallback linearTabledMapper(std::int32_t maxRaw, std::vector<float> table, std::string unit,
                                              std::int32_t precision);
    static DisplayCallback linearTabledMapper(std::int32_t maxRaw, std::vector<float> table, std::string smallUnit,
                                              std::string unit, std::int32_t smallPrecision, std::int32_t precision);
    static DisplayCallback linearTabledMapperUniform(std::int32_t maxRaw, std::vector<float> table, std::string unit,
                                                     std::int32_t precision);

    // General reverse builders.
    static ReverseCallback createReversDBMapper(std::int32_t min, std::int32_t max, std::uint16_t steps);
    static ReverseCallback createVectorMapperReversed(std::vector<float> values);
    static ReverseCallback createContinousMapperReversed();
    static ReverseCallback createReversedGeneric();
    static ReverseCallback createReleaseMapperReversed(float min, float max, std::uint16_t steps);
    static ReverseCallback createLinearlMapperReversed();
    static ReverseCallback createBalancedMapperReversed(std::int32_t steps);
    static ReverseCallback createLevelTrimReversed();
    static ReverseCallback createLagTimeReversed();
    static ReverseCallback createSpeedReversed();
    static ReverseCallback linearTabledMapperReversed(std::int32_t maxRaw, std::vector<float> table);

    // Parrow JQ (raw times in microseconds).
    static DisplayCallback createPRJQTime(const std::string& unusedUnit);
    static ReverseCallback createPRJQTimeReversed();
    static DisplayCallback createPRJQGenericPan(const std::string& unusedUnit);
    static DisplayCallback createPRJQPan(const std::string& unusedUnit);
    static DisplayCallback createPRJQDrumHeadEditPan(const std::string& unusedUnit);
    static DisplayCallback createPRJQMultiConfigPan(const std::string& unusedUnit);
    static DisplayCallback createPRJQDrumHeadEditPlayback(const std::string& unusedUnit);
    static DisplayCallback createPRJQMultiConfigTime(const std::string& unusedUnit);
    static DisplayCallback createPRJQMultiConfigFilter(const std::string& unusedUnit);
    static DisplayCallback createPRJQSpectralDensity(const std::string& unusedUnit);
    static DisplayCallback createPRJQMultiTapCutoff(const std::string& unusedUnit);
    static DisplayCallback createPRJQBoost(const std::string& unusedUnit);
    static ReverseCallback createPRJQBoostReversed();

    // Cendral JQ.
    static DisplayCallback createCNJQDecay(const std::string& unusedUnit);
    static ReverseCallback createCNJQDecayReversed();
    static DisplayCallback createCNJQBoost(const std::string& unusedUnit);
    static ReverseCallback createCNJQBoostReversed();

    // The time read-out of a byte-opcode pedal: its mapTime text while it has a display
    // observer, decimal text otherwise or once the pedal is gone. The mapper does not own
    // the pedal. Pedal needs getDisplayObserver() and mapTime(int32_t).
    template <class Pedal>
    static std::shared_ptr<ValueMapper> createTimeMapper(std::uint16_t fidpid, const std::string& paramName,
                                                         const std::shared_ptr<Pedal>& device);
    static std::shared_ptr<ValueMapper> createTimeMapper(std::uint16_t fidpid, const std::string& paramName,
                                                         std::nullptr_t);
    // Parrow JQ multi-tap configuration time; the source gives the multi-tap pattern.
    static std::shared_ptr<ValueMapper> createPRJQMultiConfigTimeMapper(IntSource patternSource);
    // Parrow JQ channel time; the source gives the mode (1 tempo, otherwise milliseconds).
    static std::shared_ptr<ValueMapper> createPRJQTopLevelTimeMapper(IntSource modeSource);

    static MapperPair baseMapper(DisplayCallback withUnit, DisplayCallback withoutUnit, ReverseCallback reverse);

    // The mappers of one parameter from the per-model table, defaults for names it lacks.
    static ValueMappingGroup createMapper(std::uint16_t fidpid, const std::string& paramName);
    // The parameter's unit text, empty when it has none.
    static std::string getUnits(std::uint16_t fidpid, const std::string& paramName);

    // Per-model tables, built on first use and read-only afterwards.
    static const MappingTable& _map();
    static const UnitTable& unitMap();

    // The text of a tempo that would be infinite (a raw time of 0).
    static constexpr const char* noTempoText = "-- BPM";
};

template <class Pedal>
std::shared_ptr<ValueMapper> ValueMapperFactory::createTimeMapper(std::uint16_t, const std::string&,
                                                                  const std::shared_ptr<Pedal>& device)
{
    if (!device || !device->getDisplayObserver())
        return std::make_shared<ValueMapper>();
    std::weak_ptr<Pedal> pedal = device;
    return std::make_shared<ValueMapper>([pedal](std::int32_t value, std::int32_t) {
        const auto p = pedal.lock();
        if (p && p->getDisplayObserver())
            return p->mapTime(value);
        return ValueFormat::decimal(value);
    });
}
