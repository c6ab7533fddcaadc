/*
 * Ties the editor panel's view controller and its presenter to each other; the router owns the
 * presenter, so the pointer from getPresenter is valid only while the router lives.
 */
#include "UI/Controllers/EditorPanel/NewEditorPanelPresenter.h"

#include "UI/Controllers/EditorPanel/NewEditorPanelViewController.h"

void NewEditorPanelPresenter::linkController(NewEditorPanelViewController* controller)
{
    controller_ = controller;
    if (controller)
        controller->setOutput(this);
}

NewEditorPanelViewController* NewEditorPanelPresenter::controller() const { return controller_; }

EditorPanelRouter::EditorPanelRouter() : presenter_(std::make_unique<NewEditorPanelPresenter>()) {}

PresenterBridge* EditorPanelRouter::getPresenter() { return presenter_.get(); }
