#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

// A round indicator lamp: lit for 1 (and above), dimmed for 2, dark otherwise.
class RoundLed3D : public Control3DObject {
public:
    using Control3DObject::Control3DObject;

    bool isSelected() const { return isSelected_; }
    // Re-applies the lamp's look.
    virtual void setIsSelected(bool selected);
    bool isDimmed() const { return isDimmed_; }
    // Takes effect with the next setIsSelected.
    virtual void setIsDimmed(bool dimmed) { isDimmed_ = dimmed; }

    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;

private:
    bool isSelected_ = false;
    bool isDimmed_ = false;
};
