#pragma once

#include "Controllers/DebugMidiProfiler/DebugMidiProfilerInterractor.h"
#include "UI/Common/Seams/IRouter.h"

#include <memory>

class DebugMidiProfilerPresenterWrapper;

// Makes the MIDI profiler's chain (interactor, presenter, bridge) and owns it.
// Closing it drops the interactor's subscriptions.
class DebugMidiProfilerRouter : public ScreenRouter, public IRouter {
public:
    // `bus` (not owned): the bus to follow; none is the engine's device manager's.
    explicit DebugMidiProfilerRouter(DC::Events::EventBus* bus = nullptr, Profiler* recorder = nullptr);
    ~DebugMidiProfilerRouter() override;
    PresenterBridge* getPresenter() override;
    void close() override;

    DebugMidiProfilerInterractor* interactor() const { return interractor.get(); }

private:
    std::unique_ptr<DebugMidiProfilerInterractor> interractor;
    DebugMidiProfilerPresenter* presenter = nullptr; // owned by the interactor
    std::unique_ptr<DebugMidiProfilerPresenterWrapper> presenterWrapper;
};
