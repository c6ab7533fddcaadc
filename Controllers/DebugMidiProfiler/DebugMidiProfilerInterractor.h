#pragma once

#include "EventCenter/EventBus.h"
#include "Utils/Analytic/Profiler.h"

#include <memory>

class DebugMidiProfilerPresenter;

// The MIDI profiler's engine side: reads the recorder and follows the device
// manager's profiler events (100: one event, 102: one port) on the main thread.
// Made, used and destroyed on the main thread.
class DebugMidiProfilerInterractor {
public:
    // `bus` (not owned) is the bus to follow; none: the engine's device
    // manager's, when there is one. `recorder` (not owned): none is the
    // process-wide one.
    explicit DebugMidiProfilerInterractor(DC::Events::EventBus* bus = nullptr, Profiler* recorder = nullptr);
    ~DebugMidiProfilerInterractor();
    DebugMidiProfilerInterractor(const DebugMidiProfilerInterractor&) = delete;
    DebugMidiProfilerInterractor& operator=(const DebugMidiProfilerInterractor&) = delete;

    // Subscribes to both events.
    void start();
    void setPresenter(std::shared_ptr<DebugMidiProfilerPresenter> presenter);
    DebugMidiProfilerPresenter* getPresenter() const { return presenter.get(); }
    Profiler& profilerRequest();

    void subscribeProfileStart();
    // Drops both subscriptions: no later or queued event reaches the screen.
    void unsubscribe();
    bool isSubscribed() const { return subscription_.isActive(); }

    // The handlers of events 100 and 102; payloads of another type are ignored.
    void subscribeProfileStartUpdatedSelector(const DC::Events::Payload& payload);
    void subscribeProfilePortUpdateSelector(const DC::Events::Payload& payload);

private:
    std::shared_ptr<DebugMidiProfilerPresenter> presenter;
    DC::Events::EventBus* bus_;
    Profiler* recorder_;
    DC::Events::Subscription subscription_;
};

// Forwards what the interactor gives it to the screen's receiver.
class DebugMidiProfilerPresenter {
public:
    // Where the presenters deliver: the bridge made last.
    class Output {
    public:
        virtual ~Output() = default;
        virtual void profilerEventUpdate(const ProfilerEvent& event) = 0;
        virtual void portUpdated(const ProfilerPort& port) = 0;
    };
    // The process-wide receiver of every presenter's reports (none drops them).
    static void setOutput(Output* output);
    static Output* output();

    explicit DebugMidiProfilerPresenter(DebugMidiProfilerInterractor* interractor);

    Profiler& profilerRequest();
    void profilerUpdated(ProfilerEvent event);
    void portUpdate(ProfilerPort port);

private:
    DebugMidiProfilerInterractor* interractor;
};
