/*
 * Reduces an incoming value to a selected and a dimmed flag, from which the lamp's material is
 * chosen.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/RoundLed3D.h"

void RoundLed3D::setIsSelected(bool selected)
{
    isSelected_ = selected;
    if (!isSelected_)
        customMaterial = G3D::CustomMaterialLib::greenLightDisabled();
    else if (isDimmed_)
        customMaterial = G3D::CustomMaterialLib::dimGreenLightMat();
    else
        customMaterial = G3D::CustomMaterialLib::greenLightMat();
}

void RoundLed3D::setCurrentValue(qint64 value, bool, bool)
{
    // Set first, since setIsSelected reads it: 2 stores 1 and shows dim, 3 stores 1 and shows
    // full.
    setIsDimmed(value == 2);
    setCurrentValueField(std::min<qint64>(value, 1));
    setIsSelected(currentValue() == 1);
}
