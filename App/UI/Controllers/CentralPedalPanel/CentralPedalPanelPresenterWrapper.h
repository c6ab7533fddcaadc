#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class CentralPedalPanelViewController;

// The central pedal panel's bridge between its core half and its view controller.
class CentralPedalPanelPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(CentralPedalPanelViewController* controller);
    CentralPedalPanelViewController* controller() const;

private:
    QPointer<CentralPedalPanelViewController> controller_;
};

// Makes the central pedal panel's core half and its bridge.
class CentralPedalPanelRouter : public ScreenRouter {
public:
    CentralPedalPanelRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<CentralPedalPanelPresenterWrapper> presenter_;
};
