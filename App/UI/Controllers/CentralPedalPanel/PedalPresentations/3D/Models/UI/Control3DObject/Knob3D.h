#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

#include <memory>
#include <optional>
#include <utility>

class IValueMappingStrategy;

// How a knob turns; both turn alike.
enum class RotateType : int { Default = 0, fourXfour = 1 };

// A knob that turns to show its value within its range. A knob of a
// parameter that its pedal spreads unevenly over the travel (the Lirra's lag
// time, the Wexley's speed, the Tobb's time) turns along the engine's mapping
// of that parameter, the one the editor's knob of it has: its positions run
// evenly along the travel over the mapping's range and its value follows the
// curve. Any other knob turns evenly over its own range, each value a position.
class Knob3D : public Control3DObject {
public:
    Knob3D(qint64 min, qint64 max, const std::string& name, RotateType rotateType = RotateType::Default);

    qint64 minValue() const { return minValue_; }
    qint64 maxValue() const { return maxValue_; }
    RotateType rotateType() const { return rotateType_; }

    // The mapping the knob turns along; none for an even knob.
    const std::shared_ptr<const IValueMappingStrategy>& curve() const { return curve_; }
    void setCurve(std::shared_ptr<const IValueMappingStrategy> curve) { curve_ = std::move(curve); }

    // The knob's positions, from the start of the travel to its end: the
    // mapping's range, which may run backwards, or the knob's own range.
    std::pair<qint64, qint64> positionRange() const;
    // The position of value `v`, and the value at a position: the mapping's,
    // or the same number on an even knob.
    qint64 positionOf(qint64 v) const;
    qint64 valueAt(qint64 position) const;
    // The position at a fraction of the travel, clamped to 0..1, to the nearest one.
    qint64 positionAtTravel(float travel) const;
    // The travel fraction of `v`, before inversion: where its position lies
    // between the range's ends.
    float travel(qint64 v) const;
    // The turning angle of value `v`, in radians, with the rest angle added.
    virtual float scaleRotate(qint64 v) const;

    // Clamps into the range (an empty range, max below min, gives min),
    // turns, and hands the value to the followers.
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;

private:
    qint64 minValue_;
    qint64 maxValue_;
    RotateType rotateType_;
    std::shared_ptr<const IValueMappingStrategy> curve_;
};

// The engine-type selector: its value wraps round, its followers light by
// the choice rule, and it may carry a second engine's type.
class Knob3DEngine : public Knob3D {
public:
    Knob3DEngine(qint64 min, qint64 max, const std::string& name, RotateType rotateType = RotateType::Default);

    qint64 currentValue2() const { return currentValue2_; }
    virtual void setCurrentValue2(qint64 value) { currentValue2_ = value; }

    UpdateObservablesStyle udateObsStyle() const override { return UpdateObservablesStyle::valueIsChoice; }
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;

    // `value` brought into min...max by whole turns of max + 1 values, as
    // repeated steps would, in one division; min when max + 1 is not positive.
    static qint64 wrap(qint64 value, qint64 min, qint64 max);

private:
    qint64 currentValue2_ = -1;
    // The last pair applied; none before the first.
    std::optional<std::pair<qint64, qint64>> lastPair_;
};
