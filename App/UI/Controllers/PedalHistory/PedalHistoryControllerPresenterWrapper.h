#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class PedalHistoryControllerViewController;

// The pedal history's bridge between its core half and its view controller.
class PedalHistoryControllerPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(PedalHistoryControllerViewController* controller);
    PedalHistoryControllerViewController* controller() const;

private:
    QPointer<PedalHistoryControllerViewController> controller_;
};

// Makes the pedal history's core half and its bridge.
class PedalHistoryControllerRouter : public ScreenRouter {
public:
    PedalHistoryControllerRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<PedalHistoryControllerPresenterWrapper> presenter_;
};
