#include "UI/Controllers/EditorPanel/EditorPanelRouter.h"

#include "Controllers/EditorPanel/NewEditorViewModel.h"
#include "UI/Controllers/EditorPanel/NewEditorPanelPresenter.h"

EditorPanelRouter::EditorPanelRouter()
    : editorViewModel_(std::make_shared<NewEditorViewModel>()),
      presenter_(std::make_unique<NewEditorPanelPresenter>(editorViewModel_))
{
    editorViewModel_->start();
}

EditorPanelRouter::~EditorPanelRouter()
{
    // The presenter takes its callbacks out of the view model first.
    presenter_.reset();
    editorViewModel_.reset();
}

PresenterBridge* EditorPanelRouter::getPresenter() { return presenter_.get(); }
