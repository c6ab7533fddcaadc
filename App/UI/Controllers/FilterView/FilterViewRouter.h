#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class FilterViewInterractor;
class FilterViewPresenter;
class FilterViewPresenterWrapper;

// Makes the filter popup's core half and its bridge, and owns all three.
class FilterViewRouter : public ScreenRouter, public IRouter {
public:
    FilterViewRouter();
    ~FilterViewRouter() override;
    PresenterBridge* getPresenter() override;
    // Ends the screen: presenter and interactor go, then the bridge lets go
    // of its references and goes too.
    void close() override;
    bool isClosed() const { return !presenterWrapper; }

private:
    std::unique_ptr<FilterViewPresenterWrapper> presenterWrapper;
    std::unique_ptr<FilterViewPresenter> presenter;
    std::unique_ptr<FilterViewInterractor> interractor;
};
