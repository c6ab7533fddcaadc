#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/AlertMenu/AlertMenuPresenterWrapper.h"

#include <memory>

class AlertMenuInterractor;
class AlertMenuPresenter;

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
