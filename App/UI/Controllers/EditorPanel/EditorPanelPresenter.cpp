/*
 * Connects the view model's callbacks to the linked controller and hands out wrapped models in
 * return. linkController() must run before any request can get through; from then on each callback
 * looks the controller up afresh and drops the request if it is gone.
 */
#include "UI/Controllers/EditorPanel/EditorPanelPresenter.h"

#include "Controllers/EditorPanel/EditorPanelViewModel.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"

EditorPanelPresenter::EditorPanelPresenter(std::shared_ptr<EditorPanelViewModel> viewModel)
    : viewModel_(std::move(viewModel))
{
}

EditorPanelPresenter::~EditorPanelPresenter()
{
    // The view model is shared and may outlive the presenter, while three of these callbacks hold
    // a bare this.
    if (viewModel_) {
        viewModel_->setOnShowEditor(nullptr);
        viewModel_->setOnRemoveEditor(nullptr);
        viewModel_->setOnClearCache(nullptr);
        viewModel_->setOnConnectionChanged(nullptr);
    }
}

void EditorPanelPresenter::linkController(EditorInput* controller)
{
    controller_ = controller;
    controllerObject_ = dynamic_cast<QObject*>(controller);
    // A null QPointer alone could mean a deleted controller or one that never was a QObject. This
    // flag tells them apart; a controller of the second kind is not tracked and must outlive its
    // link.
    controllerIsObject_ = controllerObject_ != nullptr;
    if (controller)
        controller->setOutput(this);
    subscribeToModelUpdate();
}

EditorInput* EditorPanelPresenter::controller() const { return liveController(); }

EditorInput* EditorPanelPresenter::liveController() const
{
    if (controllerIsObject_ && !controllerObject_)
        return nullptr;
    return controller_;
}

void EditorPanelPresenter::subscribeToModelUpdate()
{
    if (!viewModel_)
        return;
    viewModel_->setOnShowEditor([this](const std::string& deviceId) {
        if (auto* controller = liveController())
            controller->showEditor(QString::fromStdString(deviceId));
    });
    viewModel_->setOnRemoveEditor([this](const std::string& deviceId) {
        if (auto* controller = liveController())
            controller->removeEditor(QString::fromStdString(deviceId));
    });
    viewModel_->setOnConnectionChanged([this](const std::string& deviceId, bool connected) {
        if (auto* controller = liveController())
            controller->setEditorConnected(QString::fromStdString(deviceId), connected);
    });
    // Before a firmware update and at sleep the panel drops every editor; the
    // next editor information builds them afresh.
    viewModel_->setOnClearCache([weak = std::weak_ptr<EditorPanelViewModel>(viewModel_)] {
        // The view model stores this callback, so a shared pointer in it would keep the view model
        // alive through itself.
        if (const auto viewModel = weak.lock())
            viewModel->dropEditors();
    });
}

std::shared_ptr<EditorModelWrapper> EditorPanelPresenter::getEditor(const QString& deviceId)
{
    if (!viewModel_)
        return nullptr;
    const auto model = viewModel_->getEditorModel(deviceId.toStdString());
    // Each call wraps the model anew, and a device without a model gives null.
    return model ? EditorModelWrapper::initFromCore(model) : nullptr;
}
