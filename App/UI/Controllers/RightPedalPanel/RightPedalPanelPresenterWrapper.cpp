#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"

#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

void RightPedalPanelPresenterWrapper::linkController(RightPedalPanelViewController* controller)
{
    controller_ = controller;
}

RightPedalPanelViewController* RightPedalPanelPresenterWrapper::controller() const { return controller_; }

RightPedalPanelRouter::RightPedalPanelRouter(RightPedalPanelFilterDelegate* searchObserver)
    : searchFilter_(searchObserver),
      presenter_(std::make_unique<RightPedalPanelPresenterWrapper>())
{
}

PresenterBridge* RightPedalPanelRouter::getPresenter() { return presenter_.get(); }
