#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class DebugMidiProfilerViewController;

// The MIDI profiler's bridge between its core half and its view controller.
class DebugMidiProfilerPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(DebugMidiProfilerViewController* controller);
    DebugMidiProfilerViewController* controller() const;

private:
    QPointer<DebugMidiProfilerViewController> controller_;
};

// Makes the MIDI profiler's core half and its bridge.
class DebugMidiProfilerRouter : public ScreenRouter {
public:
    DebugMidiProfilerRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<DebugMidiProfilerPresenterWrapper> presenter_;
};
