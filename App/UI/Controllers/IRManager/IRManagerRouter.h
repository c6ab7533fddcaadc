#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

class IRManagerCoreViewModel;
class IRManagerViewModel;
class WindowController;

// Makes the core half of an impulse-response window for the current pedal:
// the model and the view model over it, for the manager or, with a channel
// index, for the impulse choice of that reverb channel. Used on the main thread.
class IRManagerRouter : public ScreenRouter, public IRouter {
public:
    IRManagerRouter();
    explicit IRManagerRouter(std::int32_t channelIndex);
    // Without `close` only the view model is released here.
    ~IRManagerRouter() override;

    // True exactly when the current pedal is a Cendral JQ.
    static bool isAvailable();

    // The windows take their view model from getViewModel.
    PresenterBridge* getPresenter() override { return nullptr; }
    IRManagerViewModel* getViewModel() const { return viewModel_.get(); }
    std::optional<std::int32_t> channelIndex() const { return channelIndex_; }
    // The model, while the router has not closed.
    std::weak_ptr<IRManagerCoreViewModel> coreViewModel() const { return coreViewModel_; }
    // The window given the view model; it forgets the view model when the
    // router closes. The manager window takes the alert sheets it asks for
    // from the sub-screens handed over before.
    void setWindow(WindowController* window);
    void setSubScreens(SubScreens screens) override { subScreens_ = std::move(screens); }

    // Destroys the model (waiting for its running task), then clears and
    // releases the view model. A second call does nothing.
    void close() override;
    bool isClosed() const { return !viewModel_; }

private:
    std::optional<std::int32_t> channelIndex_;
    std::shared_ptr<IRManagerCoreViewModel> coreViewModel_;
    std::shared_ptr<IRManagerViewModel> viewModel_;
    QPointer<WindowController> window_;
    SubScreens subScreens_;
};
