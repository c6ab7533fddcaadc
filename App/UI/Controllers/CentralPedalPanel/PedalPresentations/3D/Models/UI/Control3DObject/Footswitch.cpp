/*
 * Stores a switch's value and passes it on to its followers.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Footswitch.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"

Footswitch::Footswitch(const std::string& name, qint64 maxValue) : Control3DObject(name), maxValue_(maxValue) {}

void Footswitch::setCurrentValue(qint64 value, bool, bool flag)
{
    setCurrentValueField(value);
    // Followers are told after the store; -1 stands for no second value.
    updateObservables(static_cast<float>(value), -1, flag);
}

void Footswitch::toggleValue()
{
    // Goes through `setCurrentValue`, so a click reaches the followers as any other change does.
    setCurrentValue(nextToggleValue(getCurrentValue(), maxValue_), false, false);
}
