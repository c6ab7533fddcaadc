#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class PresetTopPanelInterractor;
class PresetTopPanelPresenter;
class PresetTopPanelPresenterWrapper;

// Makes the top panel's core half and its bridge, and starts it.
class PresetTopPanelRouter : public ScreenRouter {
public:
    PresetTopPanelRouter();
    ~PresetTopPanelRouter() override;
    PresenterBridge* getPresenter() override;
    PresetTopPanelInterractor* interactor() const { return interactor_.get(); }

private:
    std::unique_ptr<PresetTopPanelInterractor> interactor_;
    PresetTopPanelPresenter* presenter_ = nullptr;
    std::unique_ptr<PresetTopPanelPresenterWrapper> bridge_;
};
