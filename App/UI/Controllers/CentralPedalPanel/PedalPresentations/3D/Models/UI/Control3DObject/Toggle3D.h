#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

// A toggle lever of two or three positions; its value tilts the lever.
class Toggle3D : public Control3DObject, public Button3DControl {
public:
    Toggle3D(const std::string& name, qint64 maxValue);

    qint64 stateCount() const { return stateCount_; }
    virtual void setStateCount(qint64 count) { stateCount_ = count; }
    bool isHorizontal() const { return isHorizontal_; }
    virtual void setIsHorizontal(bool horizontal) { isHorizontal_ = horizontal; }
    // What pointer hit tests use in place of the lever: its nut.
    const G3D::ShapeObjectPtr& altObjectToHit() const { return altObjectToHit_; }
    virtual void setAltObjectToHit(G3D::ShapeObjectPtr node) { altObjectToHit_ = std::move(node); }
    qint64 maxValue() const { return maxValue_; }
    virtual void setMaxValue(qint64 value) { maxValue_ = value; }

    // Stores the value and tilts the lever: 0 left, 1 middle (right on a
    // two-position lever), 2 right; any other value leaves it where it is.
    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;
    void toggleValue() override;

private:
    qint64 stateCount_ = 3;
    bool isHorizontal_ = false;
    G3D::ShapeObjectPtr altObjectToHit_;
    qint64 maxValue_;
};

// The next value of a stepping control: one up, 0 past `maxValue`.
qint64 nextToggleValue(qint64 current, qint64 maxValue);
