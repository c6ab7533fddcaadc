#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"

#include "Graph3D/Constants.h"

namespace {

constexpr float Pi = 3.1415927f;

// Curve 3: a device value of 20 to 1599 over 255 steps of travel.
float curve3(qint64 v)
{
    const float x = static_cast<float>(v);
    if (v < 20)
        return 0;
    if (v <= 90)
        return (x - 20) * 0.0018487395f;
    if (v <= 330)
        return (x - 90) / 240 * 94 / 255 + 33.0f / 255;
    if (v <= 1030)
        return (x - 330) / 700 * 94 / 255 + 127.0f / 255;
    return (x - 1030) / 569 * 35 / 255 + 220.0f / 255;
}

} // namespace

Knob3D::Knob3D(qint64 min, qint64 max, const std::string& name, RotateType rotateType)
    : Control3DObject(name), minValue_(min), maxValue_(max), rotateType_(rotateType)
{
}

float Knob3D::curve1(float x) const
{
    if (x <= 1.07f)
        return 0;
    if (x >= 499)
        return 1;
    for (std::size_t i = 1; i < curve1Values_.size(); ++i) {
        const float lo = curve1Values_[i - 1], hi = curve1Values_[i];
        if (lo <= x && x <= hi)
            return 0.05f * (static_cast<float>(i - 1) + (x - lo) / (hi - lo));
    }
    return 0;
}

qint64 Knob3D::curve1inv(float p) const
{
    std::size_t k = 0;
    float lo = 0, hi = 0;
    bool found = false;
    for (int d = 1; d <= 20; ++d) {
        lo = static_cast<float>(d - 1) * 0.05f;
        hi = static_cast<float>(d) * 0.05f;
        if (lo <= p && p <= hi) {
            k = static_cast<std::size_t>(d - 1);
            found = true;
            break;
        }
    }
    if (!found)
        k = 0;
    float t = (p - lo) / (hi - lo);
    if (t <= 0.01f)
        t = 0;
    else if (t >= 0.99f)
        t = 1;
    const float value = (curve1Values_[k] + (curve1Values_[k + 1] - curve1Values_[k]) * t) * 100;
    return static_cast<qint64>(value);
}

double Knob3D::curve2(qint64 value, qint64 min, qint64 max, qint64 center) const
{
    const qint64 v = std::min(std::max(value, min), max);
    if (v < center)
        return static_cast<double>(v - min) / static_cast<double>(center - min) * 0.5;
    if (max == center)
        return 0.5;
    return 0.5 + static_cast<double>(v - center) / static_cast<double>(max - center) * 0.5;
}

float Knob3D::travel(qint64 v) const
{
    switch (curveType()) {
    case 1:
        return curve1(static_cast<float>(v) / 100);
    case 2:
        return 1 - static_cast<float>(curve2(v, minValue_, maxValue_, 223));
    case 3:
        return curve3(v);
    default:
        if (maxValue_ == minValue_)
            return 0;
        return static_cast<float>(static_cast<double>(v) - static_cast<double>(minValue_)) /
               static_cast<float>(static_cast<double>(maxValue_) - static_cast<double>(minValue_));
    }
}

float Knob3D::scaleRotate(qint64 v) const
{
    float t = travel(v);
    if (isInverted())
        t = 1 - t;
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
    updateObservables(static_cast<float>(v), -1, true);
}

Knob3DEngine::Knob3DEngine(qint64 min, qint64 max, const std::string& name, RotateType rotateType)
    : Knob3D(min, max, name, rotateType)
{
}

qint64 Knob3DEngine::wrap(qint64 value, qint64 min, qint64 max)
{
    using Wide = __int128;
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
    if (lastPair_ == std::pair(v, currentValue2_))
        return;
    Knob3D::setCurrentValue(v, fromObserved, flag);
    updateObservables(static_cast<float>(v), static_cast<float>(currentValue2_), true);
    lastPair_ = std::pair(v, currentValue2_);
}
