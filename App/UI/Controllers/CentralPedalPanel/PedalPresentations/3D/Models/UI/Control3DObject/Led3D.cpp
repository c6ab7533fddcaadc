/*
 * Gives an LED and its halo a material chosen from their value: 1 and up pick a lit lamp material,
 * lower values a dark look. At 0 the halo keeps its glow flag but emits black.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"

void Led3D::setCurrentValue(qint64 value, bool, bool) { setCurrentValueField(value); }

void Led3D::currentValueDidSet()
{
    customMaterial =
        currentValue() >= 1 ? litLampMaterial(currentValue()) : G3D::CustomMaterialLib::greenLightDisabled();
}

void Glow3D::setCurrentValue(qint64 value, bool, bool) { setCurrentValueField(value); }

void Glow3D::currentValueDidSet()
{
    if (currentValue() >= 1) {
        G3D::Material lit = litLampMaterial(currentValue());
        lit.isGlowing = true;
        customMaterial = lit;
        return;
    }
    material.emissionColor = {0, 0, 0};
    material.isGlowing = true;
    customMaterial = material;
}
