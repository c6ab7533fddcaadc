#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/PedalHistory/PedalHistoryControllerAdapter.h"

#include <memory>

class PedalHistoryControllerInterractor;
class PedalHistoryControllerPresenter;
class PedalHistoryControllerPresenterWrapper;

// Makes the history tab's core half and its bridge, and owns them.
class PedalHistoryControllerRouter : public ScreenRouter {
public:
    explicit PedalHistoryControllerRouter(PedalHistoryControllerAdapter::TickSource tickSource = {});
    // Removes the interactor's subscriptions first.
    ~PedalHistoryControllerRouter() override;
    PresenterBridge* getPresenter() override;
    PedalHistoryControllerInterractor* interactor() const { return interactor_.get(); }

private:
    std::unique_ptr<PedalHistoryControllerInterractor> interactor_;
    std::shared_ptr<PedalHistoryControllerPresenter> presenter_;
    std::unique_ptr<PedalHistoryControllerPresenterWrapper> wrapper_;
};
