/*
 * Turns the core profiler's records into objects of the window's own, either as a whole snapshot
 * on request or one event or port at a time as they are reported. The newest bridge is the one
 * registered as the presenter's output. Reports go on to the linked controller only while its
 * owner exists, and are otherwise dropped. Each conversion makes new objects, so a later change in
 * the core doesn't show in a snapshot already taken.
 */
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerPresenterWrapper.h"

#include "UI/Common/Support/StringConverter.h"

namespace {

// The bridge made last, or null once that one has gone; an older bridge still alive does not take
// its place again.
DebugMidiProfilerPresenterWrapper* latestWrapper = nullptr;

QString textBeforeNul(const std::string& value) { return StringConverter::fromCPPString(&value); }

} // namespace

DebugMidiProfilerPresenterWrapper::DebugMidiProfilerPresenterWrapper(DebugMidiProfilerPresenter* presenter)
    : mPresenter(presenter), adapter(std::make_unique<DebugMidiProfilerAdapter>())
{
    adapter->link(this);
    latestWrapper = this;
    DebugMidiProfilerPresenter::setOutput(this);
}

DebugMidiProfilerPresenterWrapper::~DebugMidiProfilerPresenterWrapper()
{
    adapter->link(nullptr);
    // A newer bridge may have registered before this one ends. Clearing without the test would cut
    // the newer one off from its reports.
    if (latestWrapper == this) {
        latestWrapper = nullptr;
        DebugMidiProfilerPresenter::setOutput(nullptr);
    }
}

DebugMidiProfilerPresenterWrapper* DebugMidiProfilerPresenterWrapper::latest() { return latestWrapper; }

void DebugMidiProfilerPresenterWrapper::linkController(QObject* owner, DebugMidiProfilerControllerInput* controller)
{
    controllerOwner_ = owner;
    controller_ = controller;
}

DebugMidiProfilerControllerInput* DebugMidiProfilerPresenterWrapper::controller() const
{
    // The controller is a plain pointer that can't tell whether its object still lives, so the
    // owner is asked instead. The owner must therefore not outlive the controller.
    return controllerOwner_.isNull() ? nullptr : controller_;
}

UIProfilerPtr DebugMidiProfilerPresenterWrapper::profilerRequest() const
{
    return convertProfiler(mPresenter->profilerRequest());
}

void DebugMidiProfilerPresenterWrapper::profilerEventUpdate(const UIProfilerEventPtr& event)
{
    if (auto* receiver = controller())
        receiver->profilerEventUpdated(event);
}

void DebugMidiProfilerPresenterWrapper::profilerEventUpdate(const ProfilerEvent& event)
{
    profilerEventUpdate(convertEvent(event));
}

void DebugMidiProfilerPresenterWrapper::portUpdated(const ProfilerPort& port)
{
    if (auto* receiver = controller())
        receiver->portUpdated(convertPort(port));
}

UIProfilerEventPtr DebugMidiProfilerPresenterWrapper::convertEvent(const ProfilerEvent& event)
{
    auto converted = std::make_shared<UIProfilerEvent>();
    converted->name = textBeforeNul(event.name);
    converted->channel = textBeforeNul("\nch: " + event.channel);
    converted->descriptionEvent = textBeforeNul("\n" + event.description);
    converted->idEvent = event.id;
    converted->type = event.type;
    converted->startTime = event.startTime;
    // An end of -1 or -2 is replaced by the start plus 20, so a start of 100 gives an end of 120.
    // The sum is made in 32 unsigned bits, where it wraps instead of overflowing.
    if (event.endTime == -1 || event.endTime == -2)
        converted->endTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(event.startTime) + 20u);
    else
        converted->endTime = event.endTime;
    return converted;
}

UIProfilerPortPtr DebugMidiProfilerPresenterWrapper::convertPort(const ProfilerPort& port)
{
    auto converted = std::make_shared<UIProfilerPort>();
    converted->name = textBeforeNul(port.name);
    converted->number = textBeforeNul(port.number);
    converted->portID = textBeforeNul(port.portID);
    // Null entries are left out, so positions in the converted list can differ from those in the
    // core's.
    for (const auto& event : port.events)
        if (event)
            converted->events.append(convertEvent(*event));
    return converted;
}

QList<UIProfilerPortPtr>
DebugMidiProfilerPresenterWrapper::convertPortVector(const std::vector<std::shared_ptr<ProfilerPort>>& ports)
{
    QList<UIProfilerPortPtr> converted;
    for (const auto& port : ports)
        if (port)
            converted.append(convertPort(*port));
    return converted;
}

UIProfilerPtr DebugMidiProfilerPresenterWrapper::convertProfiler(const Profiler& recorder)
{
    auto converted = std::make_shared<UIProfiler>();
    converted->startTimerPoint = recorder.startTimerPoint.load();
    converted->currentTimerStamp = recorder.currentTimerStamp.load();
    converted->outPorts = convertPortVector(recorder.outPorts);
    converted->inPorts = convertPortVector(recorder.inPorts);
    return converted;
}
