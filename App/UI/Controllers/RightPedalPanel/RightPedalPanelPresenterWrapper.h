#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class RightPedalPanelFilterDelegate;
class RightPedalPanelViewController;

// The right panel's bridge between its core half and its view controller.
class RightPedalPanelPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(RightPedalPanelViewController* controller);
    RightPedalPanelViewController* controller() const;

private:
    QPointer<RightPedalPanelViewController> controller_;
};

// Makes the right panel's core half and its bridge. `searchObserver` is the
// preset list's presenter (PedalPresetsRouter::getSearchObservableAdress):
// what the user types into the panel's search field, and picks in its filter,
// narrows the list. It is not owned; the preset list's router outlives this one.
class RightPedalPanelRouter : public ScreenRouter {
public:
    explicit RightPedalPanelRouter(RightPedalPanelFilterDelegate* searchObserver);
    PresenterBridge* getPresenter() override;
    RightPedalPanelFilterDelegate* searchFilter() const { return searchFilter_; }

private:
    RightPedalPanelFilterDelegate* searchFilter_;
    std::unique_ptr<RightPedalPanelPresenterWrapper> presenter_;
};
