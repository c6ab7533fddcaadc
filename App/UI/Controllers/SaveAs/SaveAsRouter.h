#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class SaveAsInterractor;
class SaveAsPresenter;
class SaveAsPresenterWrapper;

// Makes the save-as sheet's core half and its bridge.
class SaveAsRouter : public ScreenRouter, public IRouter {
public:
    SaveAsRouter();
    ~SaveAsRouter() override;
    PresenterBridge* getPresenter() override;
    // Ends the screen: the subscriptions go, then the core half, then the bridge.
    void close() override;
    bool isClosed() const { return !presenter_; }
    SaveAsInterractor* interactor() const { return interactor_.get(); }

private:
    std::unique_ptr<SaveAsInterractor> interactor_;
    SaveAsPresenter* core_ = nullptr;
    std::unique_ptr<SaveAsPresenterWrapper> presenter_;
};
