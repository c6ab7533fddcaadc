#pragma once

// What the screen factory knows of a screen's two halves: the router makes the
// core half and hands out its bridge, which the view half talks to.

// A bridge between a screen's core half and its view controller. The factory
// checks each bridge's class before it connects it to a controller.
class PresenterBridge {
public:
    virtual ~PresenterBridge() = default;
};

// Makes a screen's core half and owns it; the factory keeps it alive for as
// long as the screen lives.
class ScreenRouter {
public:
    virtual ~ScreenRouter() = default;
    // The screen's bridge; owned by the router.
    virtual PresenterBridge* getPresenter() = 0;
};

// A router the factory may tear down when its screen's bridge asks for it.
class IRouter {
public:
    virtual ~IRouter() = default;
    virtual void close() = 0;
};
