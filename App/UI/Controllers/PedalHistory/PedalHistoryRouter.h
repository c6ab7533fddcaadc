#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/PedalHistory/PedalHistoryAdapter.h"

#include <memory>

class PedalHistoryInterractor;
class PedalHistoryPresenter;
class PedalHistoryPresenterWrapper;

// Makes the history tab's core half and its bridge, and owns them.
class PedalHistoryRouter : public ScreenRouter {
public:
    explicit PedalHistoryRouter(PedalHistoryAdapter::TickSource tickSource = {});
    // Removes the interactor's subscriptions first.
    ~PedalHistoryRouter() override;
    PresenterBridge* getPresenter() override;
    PedalHistoryInterractor* interactor() const { return interactor_.get(); }

private:
    std::unique_ptr<PedalHistoryInterractor> interactor_;
    std::shared_ptr<PedalHistoryPresenter> presenter_;
    std::unique_ptr<PedalHistoryPresenterWrapper> wrapper_;
};
