#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class PedalPickerViewController;

// The pedal picker's bridge between its core half and its view controller.
class PedalPickerPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(PedalPickerViewController* controller);
    PedalPickerViewController* controller() const;

private:
    QPointer<PedalPickerViewController> controller_;
};

// Makes the pedal picker's core half and its bridge.
class PedalPickerRouter : public ScreenRouter {
public:
    PedalPickerRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<PedalPickerPresenterWrapper> presenter_;
};
