#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"

// A lamp that is also a push button: a short press lights it with colour 3
// or puts it out, a long press lights it with colour 4 or puts it out. It is
// dark at 1 or less.
class LedButton3D : public Control3DObject, public LedButton3DControl {
public:
    using Control3DObject::Control3DObject;

    const std::optional<QString>& secondControlId() const { return secondControlId_; }
    virtual void setSecondControlId(std::optional<QString> id) { secondControlId_ = std::move(id); }
    bool isSelected() const { return isSelected_; }
    virtual void setIsSelected(bool selected) { isSelected_ = selected; }

    void setCurrentValue(qint64 value, bool fromObserved = false, bool flag = false) override;
    void singleTouch() override;
    void longTouch() override;

protected:
    void currentValueDidSet() override;

private:
    std::optional<QString> secondControlId_;
    bool isSelected_ = false;
};
