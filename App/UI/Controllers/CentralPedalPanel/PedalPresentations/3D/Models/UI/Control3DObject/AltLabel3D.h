#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

// A caption label: it shows the text drawn into its label texture
// (`altLabelText`); its value changes nothing.
class AltLabel3D : public Control3DObject {
public:
    using Control3DObject::Control3DObject;
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;
};
