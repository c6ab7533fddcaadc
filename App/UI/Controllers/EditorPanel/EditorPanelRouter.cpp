/*
 * Joins the editor panel's view model to its presenter: the view model starts once the presenter
 * has been made on it, and the destructor lets go of both in the reverse order.
 */
#include "UI/Controllers/EditorPanel/EditorPanelRouter.h"

#include "Controllers/EditorPanel/EditorPanelViewModel.h"
#include "UI/Controllers/EditorPanel/EditorPanelPresenter.h"

EditorPanelRouter::EditorPanelRouter()
    : editorViewModel_(std::make_shared<EditorPanelViewModel>()),
      presenter_(std::make_unique<EditorPanelPresenter>(editorViewModel_))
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
