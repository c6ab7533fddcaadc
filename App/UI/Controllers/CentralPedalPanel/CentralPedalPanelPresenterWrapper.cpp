#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"

#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"

void CentralPedalPanelPresenterWrapper::linkController(CentralPedalPanelViewController* controller) { controller_ = controller; }

CentralPedalPanelViewController* CentralPedalPanelPresenterWrapper::controller() const { return controller_; }

CentralPedalPanelRouter::CentralPedalPanelRouter() : presenter_(std::make_unique<CentralPedalPanelPresenterWrapper>()) {}

PresenterBridge* CentralPedalPanelRouter::getPresenter() { return presenter_.get(); }
