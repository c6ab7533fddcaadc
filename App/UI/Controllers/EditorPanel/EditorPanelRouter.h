#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class EditorPanelPresenter;
class EditorPanelViewModel;

// Makes the editor panel's view model, starts it and makes its presenter.
class EditorPanelRouter : public ScreenRouter {
public:
    EditorPanelRouter();
    ~EditorPanelRouter() override;
    PresenterBridge* getPresenter() override;
    EditorPanelViewModel* editorViewModel() const { return editorViewModel_.get(); }

private:
    // The view model lives as long as the router, which the screen factory
    // keeps for the whole run.
    std::shared_ptr<EditorPanelViewModel> editorViewModel_;
    std::unique_ptr<EditorPanelPresenter> presenter_;
};
