#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

// A push button stepping through its parameter's choices; the lamps that
// follow it show its state by the choice rule.
class SquareButton3D : public Control3DObject, public Button3DControl {
public:
    SquareButton3D(const std::string& name, qint64 maxValue);

    qint64 maxValue() const { return maxValue_; }
    virtual void setMaxValue(qint64 value) { maxValue_ = value; }

    UpdateObservablesStyle udateObsStyle() const override { return UpdateObservablesStyle::valueIsChoice; }
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;
    void toggleValue() override;

private:
    qint64 maxValue_;
};
