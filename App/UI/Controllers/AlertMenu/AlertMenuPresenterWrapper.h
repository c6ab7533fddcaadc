#pragma once

#include "UI/Common/IRouter.h"

#include <memory>

class AlertMenuViewController;

// The alert sheet's bridge. The sheet has no logic behind it: the bridge only
// takes the sheet at linking and keeps no reference to it.
class AlertMenuPresenterWrapper : public PresenterBridge {
public:
    void linkController(AlertMenuViewController* controller);
};

// Makes the alert sheet's bridge. Its `close` releases the bridge; the screen
// factory never calls it (alert routers live as long as the process).
class AlertMenuRouter : public ScreenRouter {
public:
    AlertMenuRouter() : presenter_(std::make_unique<AlertMenuPresenterWrapper>()) {}
    AlertMenuPresenterWrapper* getPresenter() override { return presenter_.get(); }
    void close() { presenter_.reset(); }

private:
    std::unique_ptr<AlertMenuPresenterWrapper> presenter_;
};
