/*
 * Keeps the value a click or a caller sets and passes it to the followers; a click counts up and
 * returns to 0 past the maximum, so with a maximum of 2 it goes 0, 1, 2, 0.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/SquareButton3D.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"

SquareButton3D::SquareButton3D(const std::string& name, qint64 maxValue) : Control3DObject(name), maxValue_(maxValue) {}

void SquareButton3D::setCurrentValue(qint64 value, bool, bool flag)
{
    setCurrentValueField(value);
    updateObservables(static_cast<float>(value), -1, flag);
}

void SquareButton3D::toggleValue()
{
    setCurrentValue(nextToggleValue(getCurrentValue(), maxValue_), false, false);
}
