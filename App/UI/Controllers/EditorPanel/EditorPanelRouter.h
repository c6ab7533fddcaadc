#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class NewEditorPanelPresenter;
class NewEditorViewModel;

// Makes the editor panel's view model, starts it and makes its presenter.
class EditorPanelRouter : public ScreenRouter {
public:
    EditorPanelRouter();
    ~EditorPanelRouter() override;
    PresenterBridge* getPresenter() override;
    NewEditorViewModel* editorViewModel() const { return editorViewModel_.get(); }

private:
    // The view model lives as long as the router, which the screen factory
    // keeps for the whole run.
    std::shared_ptr<NewEditorViewModel> editorViewModel_;
    std::unique_ptr<NewEditorPanelPresenter> presenter_;
};
