#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class DebugMidiProfilerPresenterWrapper;

// The profiler window's view of one timed event. Shared by reference between
// the snapshot, the window and its tracks.
class UIProfilerEvent {
public:
    std::int32_t idEvent = 0;
    QString name;
    QString descriptionEvent;
    QString portId;
    QString channel;
    // The colour as 0xAARRGGBB.
    std::uint32_t type = 0;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
};
using UIProfilerEventPtr = std::shared_ptr<UIProfilerEvent>;

// One port with its events.
class UIProfilerPort {
public:
    QString portID;
    QString name;
    QString number;
    QList<UIProfilerEventPtr> events;
};
using UIProfilerPortPtr = std::shared_ptr<UIProfilerPort>;

// One snapshot of the recorder.
class UIProfiler {
public:
    QList<UIProfilerPortPtr> inPorts;
    QList<UIProfilerPortPtr> outPorts;
    std::int64_t startTimerPoint = 0;
    std::int64_t currentTimerStamp = 0;
};
using UIProfilerPtr = std::shared_ptr<UIProfiler>;

// What the window adopts to be the adapter's delegate; the adapter calls it never.
// What the profiler's bridge tells its view controller, on the main thread.
class DebugMidiProfilerControllerInput {
public:
    virtual ~DebugMidiProfilerControllerInput() = default;
    virtual void portUpdated(const UIProfilerPortPtr& updatedPort) = 0;
    virtual void profilerEventUpdated(const UIProfilerEventPtr& event) = 0;
};

class DebugMidiProfilerAdapterDelegate {
public:
    virtual ~DebugMidiProfilerAdapterDelegate() = default;
};

// The window's link back to the bridge that made it. The bridge clears the
// link when it goes, so `wrapper` is empty once the bridge is gone.
class DebugMidiProfilerAdapter {
public:
    void link(DebugMidiProfilerPresenterWrapper* wrapper) { this->wrapper = wrapper; }

    DebugMidiProfilerPresenterWrapper* wrapper = nullptr;
    DebugMidiProfilerAdapterDelegate* delegate = nullptr;
};
