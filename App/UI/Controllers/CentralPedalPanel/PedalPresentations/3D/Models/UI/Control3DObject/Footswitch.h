#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

// A footswitch, 0 or 1; it only hands its value to its followers.
class Footswitch : public Control3DObject, public Button3DControl {
public:
    Footswitch(const std::string& name, qint64 maxValue);

    qint64 maxValue() const { return maxValue_; }
    virtual void setMaxValue(qint64 value) { maxValue_ = value; }

    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;
    void toggleValue() override;

private:
    qint64 maxValue_;
};
