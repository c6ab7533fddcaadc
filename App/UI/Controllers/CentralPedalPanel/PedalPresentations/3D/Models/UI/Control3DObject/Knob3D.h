#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

#include <array>
#include <utility>

// How a knob turns; both turn alike.
enum class RotateType : int { Default = 0, fourXfour = 1 };

// A knob that turns to show its value within its range, along one of four
// response curves (`curveType`: 1, 2, 3, or linear for any other value).
class Knob3D : public Control3DObject {
public:
    // The breakpoints of the first curve, each interval a twentieth of the travel.
    static constexpr std::array<float, 21> Curve1Values{1.07f,  1.2f,   1.32f,   1.44f,   1.64f,   1.95f,   2.22f,
                                                        2.51f,  2.73f,  3.42f,   5.12f,   7.26f,   10.25f,  35.88f,
                                                        68.98f, 98.23f, 115.31f, 145.21f, 192.61f, 298.96f, 499.99f};

    Knob3D(qint64 min, qint64 max, const std::string& name, RotateType rotateType = RotateType::Default);

    qint64 minValue() const { return minValue_; }
    qint64 maxValue() const { return maxValue_; }
    RotateType rotateType() const { return rotateType_; }
    const std::array<float, 21>& curve1Values() const { return curve1Values_; }

    // Table units (a device value / 100) to a travel fraction 0-1.
    virtual float curve1(float x) const;
    // A travel fraction 0-1 to a device value (hundredths of table units).
    virtual qint64 curve1inv(float p) const;
    virtual double curve2(qint64 value, qint64 min = 99, qint64 max = 899, qint64 center = 223) const;
    // The turning angle of value `v`, in radians, with the rest angle added.
    virtual float scaleRotate(qint64 v) const;
    // The travel fraction of `v` by the curve, before inversion.
    float travel(qint64 v) const;

    // Clamps into the range (an empty range, max below min, gives min),
    // turns, and hands the value to the followers.
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;

private:
    qint64 minValue_;
    qint64 maxValue_;
    RotateType rotateType_;
    std::array<float, 21> curve1Values_ = Curve1Values;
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
