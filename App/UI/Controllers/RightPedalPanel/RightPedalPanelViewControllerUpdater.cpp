#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include "UpdaterSetup/UpdaterSetup.h"
#include "Utils/ThreadPool.h"

void RightPedalPanelViewController::startUpdateFirmwareVersion()
{
    const auto& make = presenter ? presenter->subScreens().updaterWindow : nullptr;
    auto* window = make ? make() : nullptr;
    if (!window)
        return;
    QWidget* widget = window->widget();
    updaterWindow_ = window;
    updaterWidget_ = widget;
    // Wired when made: a window closed before the core reports it ready
    // still gives the gate back, and discovery resumes.
    QPointer<RightPedalPanelViewController> self(this);
    window->setOnClose([self, window, widget] {
        if (!self)
            return;
        if (self->presenter)
            self->presenter->closeUpdater();
        if (self->updaterWindow_ == window) {
            self->updaterWindow_ = nullptr;
            self->updaterWidget_ = nullptr;
        }
        widget->deleteLater();
    });
    // The engine is paused while the updater is open: what it installed is
    // shown here at once, not only once the pedal is found again.
    window->setOnUpdated([self](const QString& version) {
        if (self)
            self->firmwareUpdatedBehind(version);
    });
    if (auto* owner = delegate_.get())
        owner->showUpdaterWindow(widget);
    if (presenter)
        presenter->showUpdater();
}

void RightPedalPanelViewController::showUpdater()
{
    QPointer<RightPedalPanelViewController> self(this);
    performOnMainThread([self] {
        if (!self || !self->presenter)
            return;
        const auto setup = self->presenter->getUpdaterSetup();
        IUpdaterWindow* window = self->updaterWindow();
        if (!window) {
            // Nothing to show it in (event 202 prepares without a window):
            // the gate goes back at once.
            self->presenter->closeUpdater();
            return;
        }
        window->showUpdater(setup.get());
    });
}
