/*
 * Turns presses into colour values, and those into the lamp's material. From 3, a short press
 * gives 0 and a long press 4; from 4, either gives 0.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/LedButton3D.h"

void LedButton3D::setCurrentValue(qint64 value, bool, bool) { setCurrentValueField(value); }

void LedButton3D::singleTouch() { setCurrentValue(currentValue() <= 0 ? 3 : 0, false, false); }

void LedButton3D::longTouch() { setCurrentValue(currentValue() <= 3 ? 4 : 0, false, false); }

void LedButton3D::currentValueDidSet()
{
    customMaterial =
        currentValue() >= 2 ? litLampMaterial(currentValue()) : G3D::CustomMaterialLib::greenLightDisabled();
}
