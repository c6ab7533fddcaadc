#pragma once

// What the screen factory knows of a screen's two halves: the router makes the
// core half and hands out its bridge, which the view half talks to.

#include <functional>
#include <utility>

class AlertSheet;
class FilterPopup;
class IUpdaterWindow;
class QObject;

// What a screen opens or ends through the shell that assembled it: the shell
// hands them to the screen's router as it assembles the screen. An empty
// member leaves that sub-screen out.
struct SubScreens {
    // Ends the screen of the given view controller: its router goes on the
    // main thread after the current job.
    std::function<void(QObject* controller)> close;
    // The search bar's filter popup.
    std::function<FilterPopup*()> filterView;
    // An alert sheet.
    std::function<AlertSheet*()> alertSheet;
    // True while a sheet that keeps context menus shut is open.
    std::function<bool()> sheetIsOpen;
    // A new firmware updater window (not shown yet).
    std::function<IUpdaterWindow*()> updaterWindow;
};

// A bridge between a screen's core half and its view controller. The factory
// checks each bridge's class before it connects it to a controller.
class PresenterBridge {
public:
    virtual ~PresenterBridge() = default;

    // What the shell handed the screen's router (see ScreenRouter::setSubScreens).
    const SubScreens& subScreens() const { return subScreens_; }
    // Keeps them; a bridge that passes some on to its parts does so here too.
    virtual void setSubScreens(SubScreens screens) { subScreens_ = std::move(screens); }

private:
    SubScreens subScreens_;
};

// Makes a screen's core half and owns it; the factory keeps it alive for as
// long as the screen lives.
class ScreenRouter {
public:
    virtual ~ScreenRouter() = default;
    // The screen's bridge; owned by the router.
    virtual PresenterBridge* getPresenter() = 0;
    // The sub-screens the shell hands over as it assembles the screen; the
    // bridge keeps them, if there is one.
    virtual void setSubScreens(SubScreens screens)
    {
        if (PresenterBridge* bridge = getPresenter())
            bridge->setSubScreens(std::move(screens));
    }
};

// A router the factory may tear down when its screen's bridge asks for it.
class IRouter {
public:
    virtual ~IRouter() = default;
    virtual void close() = 0;
};
