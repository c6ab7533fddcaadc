#pragma once

#include <functional>
#include <memory>

class QString;
class QWidget;

namespace Updater {
struct UpdaterSetup;
} // namespace Updater

// The firmware updater window as the screens that open it see it (the right
// pedal panel and the pedal picker). The shell's `SubScreens::updaterWindow`
// maker hands one out; the opener lays its widget over the main window, fills
// it once its core has the updater ready, and lets the widget go when the
// window has closed.
class IUpdaterWindow {
public:
    virtual ~IUpdaterWindow() = default;

    // The window itself, to lay over the main window and to delete.
    virtual QWidget* widget() = 0;
    // Run once the window has taken itself off screen; replaces the one set before.
    virtual void setOnClose(std::function<void()> handler) = 0;
    // Run on the main thread each time an update ends well, with the version
    // the pedal now runs; replaces the one set before.
    virtual void setOnUpdated(std::function<void(const QString& version)> handler) = 0;
    // Builds the content around a view model of the update engine made from
    // the setup the opener's pedal handed out (the default setup without one),
    // which the window keeps for its life; the window copies the setup.
    virtual void showUpdater(const Updater::UpdaterSetup* setup) = 0;
};
