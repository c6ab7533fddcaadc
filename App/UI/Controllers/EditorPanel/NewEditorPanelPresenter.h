#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class NewEditorPanelViewController;

// The editor panel's bridge between the editor model and its view controller.
class NewEditorPanelPresenter : public PresenterBridge {
public:
    // Keeps the view controller and makes itself the controller's output.
    void linkController(NewEditorPanelViewController* controller);
    NewEditorPanelViewController* controller() const;

private:
    QPointer<NewEditorPanelViewController> controller_;
};

// Makes the editor panel's view model and its bridge.
class EditorPanelRouter : public ScreenRouter {
public:
    EditorPanelRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<NewEditorPanelPresenter> presenter_;
};
