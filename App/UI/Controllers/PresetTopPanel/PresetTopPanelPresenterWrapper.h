#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class PresetTopPanelViewController;

// The top panel's bridge between its core half and its view controller.
class PresetTopPanelPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(PresetTopPanelViewController* controller);
    PresetTopPanelViewController* controller() const;

private:
    QPointer<PresetTopPanelViewController> controller_;
};

// Makes the top panel's core half and its bridge.
class PresetTopPanelRouter : public ScreenRouter {
public:
    PresetTopPanelRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<PresetTopPanelPresenterWrapper> presenter_;
};
