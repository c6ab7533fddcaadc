#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/EditorPanel/EditorPanelProtocols.h"

#include <QObject>
#include <QPointer>

#include <memory>

class EditorPanelViewModel;

// The only link between the editor panel's view model and its view
// controller: it forwards the view model's show and remove requests and wraps
// a device's cached editor model for the views. Main thread only.
class EditorPanelPresenter : public PresenterBridge, public EditorOutput {
public:
    explicit EditorPanelPresenter(std::shared_ptr<EditorPanelViewModel> viewModel);
    ~EditorPanelPresenter() override;

    // Keeps the view controller, makes itself the controller's output and
    // installs the view model's callbacks.
    void linkController(EditorInput* controller);
    EditorInput* controller() const;

    std::shared_ptr<EditorModelWrapper> getEditor(const QString& deviceId) override;

private:
    void subscribeToModelUpdate();
    // The linked controller, or none once a controller that is a widget is gone.
    EditorInput* liveController() const;

    std::shared_ptr<EditorPanelViewModel> viewModel_;
    EditorInput* controller_ = nullptr;
    // Set when the controller is a QObject, so that a deleted one is noticed.
    QPointer<QObject> controllerObject_;
    bool controllerIsObject_ = false;
};
