/*
 * Stores a value unclamped and then tells the followers, so they hear of it only once it is held.
 * Clicks step through nextToggleValue: with maxValue_ 1 they give 0, 1, 0.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/SteppingButton3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"

SteppingButton3D::SteppingButton3D(const std::string& name, qint64 maxValue)
    : Control3DObject(name), maxValue_(maxValue)
{
}

void SteppingButton3D::setCurrentValue(qint64 value, bool, bool flag)
{
    setCurrentValueField(value);
    updateObservables(static_cast<float>(value), -1, flag);
}

void SteppingButton3D::toggleValue() { setCurrentValue(nextToggleValue(getCurrentValue(), maxValue_), false, false); }
