#pragma once

#include "EventCenter/Events.h"

// Whoever shows the main window's drop area.
class WindowViewModelOutput {
public:
    virtual ~WindowViewModelOutput() = default;
    virtual void updateDropdownUI(bool show) = 0;
};

// Tells the main window whether what is being dragged between its panels fits
// a known pedal: on the start of a drag session (event 301) it reads the drag
// store and answers with one flag; at its end (302) it answers false. Both
// arrive on the main thread.
class WindowViewModelCore {
public:
    // `owner` is not owned and outlives this object.
    explicit WindowViewModelCore(WindowViewModelOutput& owner) : owner_(owner) {}

    // Observes events 301 and 302 on the application event bus, delivered
    // on the main thread. Nothing is observed while the engine has no device
    // manager.
    void registerListener();

    void dragSessionStartedSelector(const DTO::DragSessionDTO& session);
    void dragSessionEndSelector(const DTO::DragSessionDTO& session);

private:
    WindowViewModelOutput& owner_;
    DC::Events::Subscription subscription_;
};
