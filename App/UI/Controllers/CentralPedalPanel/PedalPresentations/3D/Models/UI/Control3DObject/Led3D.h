#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

// A plain LED: dark at 0 or less, otherwise lit in the device LED colour of its value.
class Led3D : public Control3DObject {
public:
    using Control3DObject::Control3DObject;
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;

protected:
    void currentValueDidSet() override;
};

// The halo round an LED: the LED's colours, with the glow effect on.
class Glow3D : public Control3DObject {
public:
    using Control3DObject::Control3DObject;
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;

protected:
    void currentValueDidSet() override;
};
