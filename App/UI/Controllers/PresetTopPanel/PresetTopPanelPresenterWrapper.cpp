#include "UI/Controllers/PresetTopPanel/PresetTopPanelPresenterWrapper.h"

#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"

void PresetTopPanelPresenterWrapper::linkController(PresetTopPanelViewController* controller) { controller_ = controller; }

PresetTopPanelViewController* PresetTopPanelPresenterWrapper::controller() const { return controller_; }

PresetTopPanelRouter::PresetTopPanelRouter() : presenter_(std::make_unique<PresetTopPanelPresenterWrapper>()) {}

PresenterBridge* PresetTopPanelRouter::getPresenter() { return presenter_.get(); }
