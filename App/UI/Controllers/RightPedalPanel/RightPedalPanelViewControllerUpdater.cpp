#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"
#include "UI/Controllers/Updater/UpdaterWindow.h"
#include "Utils/ThreadPool.h"

void RightPedalPanelViewController::startUpdateFirmwareVersion()
{
    const auto& make = presenter ? presenter->subScreens().updaterWindow : nullptr;
    auto* window = make ? make() : nullptr;
    if (!window)
        return;
    updaterWindow_ = window;
    // Wired when made: a window closed before the core reports it ready
    // still gives the gate back, and discovery resumes.
    QPointer<RightPedalPanelViewController> self(this);
    window->onClose = [self, window] {
        if (!self)
            return;
        if (self->presenter)
            self->presenter->closeUpdater();
        if (self->updaterWindow_ == window)
            self->updaterWindow_ = nullptr;
        window->deleteLater();
    };
    if (auto* owner = delegate_.get())
        owner->showUpdaterWindow(window);
    if (presenter)
        presenter->showUpdater();
}

void RightPedalPanelViewController::showUpdater()
{
    QPointer<RightPedalPanelViewController> self(this);
    performOnMainThread([self] {
        if (!self || !self->presenter)
            return;
        auto viewModel = self->presenter->getUpdaterViewModel();
        if (!self->updaterWindow_) {
            // Nothing to show it in (event 202 prepares without a window):
            // the gate goes back at once.
            self->presenter->closeUpdater();
            return;
        }
        // Without a bridge from the presenter, one of sample rows.
        if (!viewModel)
            viewModel = UpdaterViewModelWrapper::make();
        self->updaterWindow_->showUpdater(std::move(viewModel));
    });
}
