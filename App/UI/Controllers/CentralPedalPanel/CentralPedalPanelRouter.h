#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class CentralPanelSleeper;
class CentralPedalPanelInterractor;
class CentralPedalPanelPresenter;
class CentralPedalPanelPresenterWrapper;

// Makes the central panel's core half and its bridge and owns them: the
// interactor (whose output thread runs from then on), the presenter and the
// bridge. Closing removes the subscriptions and stops the threads first.
class CentralPedalPanelRouter : public ScreenRouter {
public:
    explicit CentralPedalPanelRouter(std::shared_ptr<CentralPanelSleeper> sleeper = nullptr);
    ~CentralPedalPanelRouter() override;
    PresenterBridge* getPresenter() override;
    CentralPedalPanelInterractor* interactor() const { return interractor.get(); }
    CentralPedalPanelPresenter* presenter() const { return presenter_.get(); }
    CentralPedalPanelPresenterWrapper* wrapper() const { return presenterWrapper.get(); }

private:
    std::shared_ptr<CentralPedalPanelInterractor> interractor;
    std::shared_ptr<CentralPedalPanelPresenter> presenter_;
    std::unique_ptr<CentralPedalPanelPresenterWrapper> presenterWrapper;
};
