#include "UI/Controllers/EditorPanel/NewEditorPanelPresenter.h"

#include "Controllers/EditorPanel/NewEditorViewModel.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"

NewEditorPanelPresenter::NewEditorPanelPresenter(std::shared_ptr<NewEditorViewModel> viewModel)
    : viewModel_(std::move(viewModel))
{
}

NewEditorPanelPresenter::~NewEditorPanelPresenter()
{
    if (viewModel_) {
        viewModel_->setOnShowEditor(nullptr);
        viewModel_->setOnRemoveEditor(nullptr);
        viewModel_->setOnClearCache(nullptr);
        viewModel_->setOnConnectionChanged(nullptr);
    }
}

void NewEditorPanelPresenter::linkController(EditorInput* controller)
{
    controller_ = controller;
    controllerObject_ = dynamic_cast<QObject*>(controller);
    controllerIsObject_ = controllerObject_ != nullptr;
    if (controller)
        controller->setOutput(this);
    subscribeToModelUpdate();
}

EditorInput* NewEditorPanelPresenter::controller() const { return liveController(); }

EditorInput* NewEditorPanelPresenter::liveController() const
{
    if (controllerIsObject_ && !controllerObject_)
        return nullptr;
    return controller_;
}

void NewEditorPanelPresenter::subscribeToModelUpdate()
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
    viewModel_->setOnClearCache([weak = std::weak_ptr<NewEditorViewModel>(viewModel_)] {
        if (const auto viewModel = weak.lock())
            viewModel->dropEditors();
    });
}

std::shared_ptr<EditorModelWrapper> NewEditorPanelPresenter::getEditor(const QString& deviceId)
{
    if (!viewModel_)
        return nullptr;
    const auto model = viewModel_->getEditorModel(deviceId.toStdString());
    return model ? EditorModelWrapper::initFromCore(model) : nullptr;
}
