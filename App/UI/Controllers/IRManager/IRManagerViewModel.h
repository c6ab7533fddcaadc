#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

class WindowController;

// The bridge of the impulse-response windows.
class IRManagerViewModel : public PresenterBridge {
public:
    // Keeps the window controller as the receiver of the view model's updates.
    void linkController(WindowController* controller);
    WindowController* controller() const;
    // Asks the screen factory to close the window's screen; its router goes on
    // the main thread after the current job.
    void close();
    // The router is closing: forgets the window and unhooks itself from it.
    void removeReferences();

private:
    QPointer<WindowController> controller_;
};

// Makes the core half of an impulse-response window for the current pedal:
// the manager, or with a channel index the impulse choice of that reverb channel.
class IRManagerRouter : public ScreenRouter, public IRouter {
public:
    IRManagerRouter();
    explicit IRManagerRouter(std::int32_t channelIndex);

    // True exactly when the current pedal is a Cendral JQ.
    static bool isAvailable();

    PresenterBridge* getPresenter() override { return getViewModel(); }
    IRManagerViewModel* getViewModel() const { return viewModel_.get(); }
    std::optional<std::int32_t> channelIndex() const { return channelIndex_; }

    // Ends the core half: the view model forgets its window and is released.
    void close() override;
    bool isClosed() const { return !viewModel_; }

private:
    std::optional<std::int32_t> channelIndex_;
    std::unique_ptr<IRManagerViewModel> viewModel_;
};
