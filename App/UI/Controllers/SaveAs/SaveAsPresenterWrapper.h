#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class SaveAsViewController;

// The save-as sheet's bridge between its core half and its view controller.
class SaveAsPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(SaveAsViewController* controller);
    SaveAsViewController* controller() const;
    // Asks the screen factory to close this screen; its router goes on the
    // main thread after the current job.
    void close();
    // The router is closing: forgets the controller and unhooks itself from it.
    void removeReferences();

private:
    QPointer<SaveAsViewController> controller_;
};

// Makes the save-as sheet's core half and its bridge.
class SaveAsRouter : public ScreenRouter, public IRouter {
public:
    SaveAsRouter();
    PresenterBridge* getPresenter() override;
    // Ends the core half: the bridge forgets its controller and is released.
    void close() override;
    bool isClosed() const { return !presenter_; }

private:
    std::unique_ptr<SaveAsPresenterWrapper> presenter_;
};
