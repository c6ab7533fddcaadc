#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class PedalPresetsInterractor;
class PedalPresetsPresenter;
class PedalPresetsPresenterWrapper;
class RightPedalPanelFilterDelegate;

// Makes the preset list's core half (interactor and presenter, the
// interactor started) and its bridge. When it goes, the interactor's
// subscriptions are removed before the core half is released.
class PedalPresetsRouter : public ScreenRouter {
public:
    PedalPresetsRouter();
    ~PedalPresetsRouter() override;
    PresenterBridge* getPresenter() override;
    // The list's presenter in its role of search and filter receiver, for the
    // right panel's router; valid as long as this router lives.
    RightPedalPanelFilterDelegate* getSearchObservableAdress() const;

private:
    std::unique_ptr<PedalPresetsInterractor> interactor_;
    // The interactor's presenter, which the interactor owns.
    PedalPresetsPresenter* core_ = nullptr;
    std::unique_ptr<PedalPresetsPresenterWrapper> presenter_;
};
