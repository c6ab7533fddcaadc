/*
 * Tilts a lever about one axis to an angle picked from its value, and supplies the wrap-round
 * stepping that clicks on the other buttons share.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"

#include <limits>

namespace {
constexpr float Pi = 3.1415927f;
}

qint64 nextToggleValue(qint64 current, qint64 maxValue)
{
    // Adding one to the largest qint64 would overflow, which is undefined, so that value wraps
    // here first.
    if (current == std::numeric_limits<qint64>::max())
        return 0;
    const qint64 next = current + 1;
    return next > maxValue ? 0 : next;
}

Toggle3D::Toggle3D(const std::string& name, qint64 maxValue) : Control3DObject(name), maxValue_(maxValue) {}

void Toggle3D::setCurrentValue(qint64 value, bool, bool)
{
    setCurrentValueField(value);
    const QString id = controlId().toLower();
    // These ids fix the lever's shape before the angle is chosen: on a two-position lever 1 tilts
    // by 0.15 Pi, on a three-position one it stands at 0.
    if (id == QLatin1String("mic") || id == QLatin1String("voice"))
        setStateCount(2);
    if (id == QLatin1String("ensemble"))
        setIsHorizontal(true);
    float angle = 0;
    switch (currentValue()) {
    case 0:
        angle = -0.15f * Pi;
        break;
    case 1:
        angle = stateCount_ == 2 ? 0.15f * Pi : 0;
        break;
    case 2:
        angle = 0.15f * Pi;
        break;
    default:
        return;
    }
    if (isHorizontal_)
        setRotation(G3D::Axis::z, -angle);
    else
        setRotation(G3D::Axis::x, angle);
}

void Toggle3D::toggleValue() { setCurrentValue(nextToggleValue(getCurrentValue(), maxValue_), false, false); }
