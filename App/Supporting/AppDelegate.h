#pragma once

#include "UI/Window/MainWindow.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QSizeF>

class _Core;

// The application object's delegate and the main window's delegate: prepares
// the menus before launching finishes, starts the services that need a
// running application when it has finished (dark appearance, store, per-frame
// display link, crash reports), keeps the main window at or above its minimum
// size, turns its resize and close events into application notifications,
// closes an open context menu when the application goes to the background,
// and stops the engine at quit.
class AppDelegate : public QObject, public MainWindowDelegate {
    Q_OBJECT
public:
    // `core` is the engine's wrapper; none in tests that start no engine.
    explicit AppDelegate(_Core* core, QObject* parent = nullptr);
    ~AppDelegate() override;

    const QSizeF minimumAppSize;

    // Before the main window: the menu settings.
    void applicationWillFinishLaunching();
    // After the main window loaded. `startServices` false (a copy that must
    // not run) leaves the store and the crash reports alone.
    void applicationDidFinishLaunching(MainWindow* mainWindow, bool startServices);
    void applicationDidResignActive();
    // Ends the application: the main window's closing is announced once (its
    // frame and the panels' sizes are stored), then the event loop ends with
    // status 0. A second request changes nothing.
    void terminate();
    // The event loop has ended: the engine stops, unless it never started.
    void applicationWillTerminate(bool coreStarted);
    bool isTerminating() const { return terminating; }

    MainWindow* window() const { return window_.data(); }

    // MainWindowDelegate
    QSizeF windowWillResize(const QSizeF& proposed) override;
    void windowDidResize() override;
    bool windowShouldClose() override;
    void windowWillClose();

    // The main screen's size, 0 by 0 without a screen.
    static QSizeF getMonitorSize();
    // Fusion in the dark palette of the application's colours.
    static void enableDarkMode();
    static QPalette darkPalette();

private:
    _Core* core = nullptr;
    QPointer<MainWindow> window_;
    bool terminating = false;
    bool closeAnnounced = false;
};
