#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class RightPedalPanelFilterDelegate;
class RightPedalPanelInterractor;
class RightPedalPanelPresenter;
class RightPedalPanelPresenterWrapper;

// Makes the right panel's core half and its bridge, and owns them. `searchObserver`
// is the preset list's presenter (PedalPresetsRouter::getSearchObservableAdress):
// what the user types into the panel's search field, and picks in its filter,
// narrows the list. It is not owned; the preset list's router outlives this one.
class RightPedalPanelRouter : public ScreenRouter {
public:
    explicit RightPedalPanelRouter(RightPedalPanelFilterDelegate* searchObserver);
    // Removes the interactor's subscriptions and ends its updater worker first.
    ~RightPedalPanelRouter() override;
    PresenterBridge* getPresenter() override;
    RightPedalPanelInterractor* interactor() const { return interactor_.get(); }
    RightPedalPanelPresenter* presenter() const { return presenter_.get(); }
    RightPedalPanelFilterDelegate* searchFilter() const;

private:
    std::unique_ptr<RightPedalPanelInterractor> interactor_;
    std::shared_ptr<RightPedalPanelPresenter> presenter_;
    std::unique_ptr<RightPedalPanelPresenterWrapper> wrapper_;
};
