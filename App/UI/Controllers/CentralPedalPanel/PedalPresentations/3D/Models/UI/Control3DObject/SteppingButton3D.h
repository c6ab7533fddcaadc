#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

// A part a click steps through 0 ... `maxValue`: it stores its value as it
// comes and hands it to its followers, and looks the same whatever it holds.
class SteppingButton3D : public Control3DObject, public Button3DControl {
public:
    SteppingButton3D(const std::string& name, qint64 maxValue);

    qint64 maxValue() const { return maxValue_; }
    virtual void setMaxValue(qint64 value) { maxValue_ = value; }

    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;
    void toggleValue() override;

private:
    qint64 maxValue_;
};
