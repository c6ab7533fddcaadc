#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class AlertMenuInterractor;
class AlertMenuPresenter;
class AlertMenuViewController;

// The alert sheet's bridge. The sheet has no logic behind it: the bridge only
// takes the sheet at linking and keeps no reference to it.
class AlertMenuPresenterWrapper : public PresenterBridge {
public:
    explicit AlertMenuPresenterWrapper(AlertMenuPresenter* presenter);

    void linkController(AlertMenuViewController* controller);
    void close() {}
    void clearReferences() {}
    AlertMenuPresenter* presenter() const { return presenter_; }

private:
    AlertMenuPresenter* presenter_;
};

// Makes the alert sheet's core half and bridge. The screen factory closes it
// when the sheet's host removes the sheet.
class AlertMenuRouter : public ScreenRouter, public IRouter {
public:
    AlertMenuRouter();
    ~AlertMenuRouter() override;
    AlertMenuPresenterWrapper* getPresenter() override { return bridge_.get(); }
    void close() override;

private:
    std::unique_ptr<AlertMenuInterractor> interactor_;
    std::shared_ptr<AlertMenuPresenter> presenter_;
    std::unique_ptr<AlertMenuPresenterWrapper> bridge_;
};
