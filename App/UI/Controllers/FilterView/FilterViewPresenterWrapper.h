#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class FilterViewController;

// The filter popup's bridge between its core half and its view controller.
class FilterViewPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(FilterViewController* controller);
    FilterViewController* controller() const;
    // Asks the screen factory to close this screen; its router goes on the
    // main thread after the current job.
    void close();
    // The router is closing: forgets the controller and unhooks itself from it.
    void removeReferences();

private:
    QPointer<FilterViewController> controller_;
};

// Makes the filter popup's core half and its bridge.
class FilterViewRouter : public ScreenRouter, public IRouter {
public:
    FilterViewRouter();
    PresenterBridge* getPresenter() override;
    // Ends the core half: the bridge forgets its controller and is released.
    void close() override;
    bool isClosed() const { return !presenter_; }

private:
    std::unique_ptr<FilterViewPresenterWrapper> presenter_;
};
