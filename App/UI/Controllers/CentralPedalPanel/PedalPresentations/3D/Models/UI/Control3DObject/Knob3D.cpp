/*
 * Turns a knob to show its value and converts between values, positions and travel. A value
 * becomes a position, through the curve if one is set, then a fraction of the travel, then an
 * angle; `positionAtTravel` and `valueAt` lead back the other way. `Knob3D::setCurrentValue`
 * clamps, stores, turns and then tells the followers. `Knob3DEngine` wraps the value before all
 * that and tells them again with its second value.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"

#include "Editor/EditorFactoryStrategies.h"
#include "Graph3D/Constants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr float Pi = 3.1415927f;

// The mappings take 32-bit values; a knob's value beyond them stands at their end.
std::int32_t narrowed(qint64 v)
{
    return static_cast<std::int32_t>(
        std::clamp<qint64>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A compact pedal's mapping knows no machine.
constexpr std::int32_t NoMachine = -1;

} // namespace

Knob3D::Knob3D(qint64 min, qint64 max, const std::string& name, RotateType rotateType)
    : Control3DObject(name), minValue_(min), maxValue_(max), rotateType_(rotateType)
{
}

std::pair<qint64, qint64> Knob3D::positionRange() const
{
    if (!curve_)
        return {minValue_, maxValue_};
    const auto [first, last] = curve_->getRange(NoMachine);
    return {first, last};
}

qint64 Knob3D::positionOf(qint64 v) const { return curve_ ? curve_->mapToControlValue(NoMachine, narrowed(v)) : v; }

qint64 Knob3D::valueAt(qint64 position) const
{
    return curve_ ? curve_->mapToDeviceValue(NoMachine, narrowed(position)) : position;
}

qint64 Knob3D::positionAtTravel(float travel) const
{
    const auto [first, last] = positionRange();
    // The span is signed, so a backwards range works: from 100 to 0, travel 0.25 gives 100 - 25 =
    // 75. Taking the difference in double avoids integer overflow.
    const double span = static_cast<double>(last) - static_cast<double>(first);
    return first + static_cast<qint64>(std::llround(std::clamp(static_cast<double>(travel), 0.0, 1.0) * span));
}

float Knob3D::travel(qint64 v) const
{
    if (curve_) {
        const auto [first, last] = positionRange();
        // A range of one position would divide by zero below.
        if (first == last)
            return 0;
        return static_cast<float>((static_cast<double>(positionOf(v)) - static_cast<double>(first)) /
                                  (static_cast<double>(last) - static_cast<double>(first)));
    }
    if (maxValue_ == minValue_)
        return 0;
    // In a range of 0 to 255, value 51 gives 0.2. Nothing is clamped here: a value outside the
    // range gives a fraction outside 0..1.
    return static_cast<float>(static_cast<double>(v) - static_cast<double>(minValue_)) /
           static_cast<float>(static_cast<double>(maxValue_) - static_cast<double>(minValue_));
}

float Knob3D::scaleRotate(qint64 v) const
{
    float t = travel(v);
    if (isInverted())
        t = 1 - t;
    // The angle falls as the travel grows: before the offset, about 471 degrees at travel 0 and
    // 245.4 at travel 1, a sweep of 225.6. Inversion swaps the two ends.
    return Pi * 1.253333f * (1 - t) + Pi * 1.3633332f + rotationOffset.y;
}

void Knob3D::setCurrentValue(qint64 value, bool, bool)
{
    qint64 v = value;
    if (maxValue_ < minValue_)
        v = minValue_;
    else
        v = std::min(std::max(v, minValue_), maxValue_);
    setCurrentValueField(v);
    setRotation(G3D::Axis::y, scaleRotate(v));
    // Followers get the clamped value, not the one passed in, and the flag is true whatever the
    // caller gave.
    updateObservables(static_cast<float>(v), -1, true);
}

Knob3DEngine::Knob3DEngine(qint64 min, qint64 max, const std::string& name, RotateType rotateType)
    : Knob3D(min, max, name, rotateType)
{
}

qint64 Knob3DEngine::wrap(qint64 value, qint64 min, qint64 max)
{
    using Wide = __int128;
    // For 0 to 7 a turn is 8 values: 10 goes down by (10 - 7 + 7) / 8 = 1 turn to 2, and -1 goes
    // up by one turn to 7. The 128-bit type keeps max + 1 and the differences from overflowing.
    const Wide r = static_cast<Wide>(max) + 1;
    if (r <= 0)
        return min;
    Wide v = value;
    if (v > max)
        v -= (v - max + r - 1) / r * r;
    if (v < min)
        v += (static_cast<Wide>(min) - v + r - 1) / r * r;
    return static_cast<qint64>(v);
}

void Knob3DEngine::setCurrentValue(qint64 value, bool fromObserved, bool flag)
{
    const qint64 v = wrap(value, minValue(), maxValue());
    // The second value is part of the comparison, so after `setCurrentValue2` the same first value
    // is applied again and reaches the followers.
    if (lastPair_ == std::pair(v, currentValue2_))
        return;
    Knob3D::setCurrentValue(v, fromObserved, flag);
    // The base call has just told the followers with -1 as second value. This pass comes after it
    // so that the key of the second engine ends at state 2.
    updateObservables(static_cast<float>(v), static_cast<float>(currentValue2_), true);
    lastPair_ = std::pair(v, currentValue2_);
}
