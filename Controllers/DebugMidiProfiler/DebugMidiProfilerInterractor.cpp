/*
 * Relays the device manager's profiler events to the profiler screen. One subscription covers both
 * event names; its handler picks the matching selector, which unpacks the payload and calls the
 * presenter, and that calls the process-wide output. The interactor owns its presenter, while the
 * presenter points back to it without owning it, so the two form no ownership cycle. Requests for
 * the recorder go the other way, from presenter to interactor.
 */
#include "Controllers/DebugMidiProfiler/DebugMidiProfilerInterractor.h"

#include "Core.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/DTO.h"

namespace {

// Not owned; whoever sets it has to clear it before it is destroyed. While it is null, events are
// dropped.
DebugMidiProfilerPresenter::Output* profilerOutput = nullptr;

} // namespace

DebugMidiProfilerInterractor::DebugMidiProfilerInterractor(DC::Events::EventBus* bus, Profiler* recorder)
    : bus_(bus), recorder_(recorder)
{
}

// The handler captures a plain this, so the subscription must not outlive the object.
DebugMidiProfilerInterractor::~DebugMidiProfilerInterractor() { unsubscribe(); }

void DebugMidiProfilerInterractor::start() { subscribeProfileStart(); }

void DebugMidiProfilerInterractor::setPresenter(std::shared_ptr<DebugMidiProfilerPresenter> given)
{
    presenter = std::move(given);
}

// Falls back to the process-wide recorder at each call, so that one is not touched until somebody
// asks for it.
Profiler& DebugMidiProfilerInterractor::profilerRequest() { return recorder_ ? *recorder_ : Profiler::Instance(); }

void DebugMidiProfilerInterractor::subscribeProfileStart()
{
    using DC::Events::EventName;
    // The else branch can only be event 102, as no other name is subscribed. A name added to the
    // list needs a branch of its own here.
    auto handler = [this](EventName name, const DC::Events::Payload& payload) {
        if (name == EventName::ProfileEvent100)
            subscribeProfileStartUpdatedSelector(payload);
        else
            subscribeProfilePortUpdateSelector(payload);
    };
    const std::vector<EventName> names{EventName::ProfileEvent100, EventName::ProfileEvent102};
    // A bus given at construction wins over the engine's. With neither there is no subscription,
    // which isSubscribed tells the caller.
    if (bus_) {
        subscription_ = bus_->subscribe(names, handler, DC::Events::Delivery::MainThread);
        return;
    }
    // The bus is needed only to subscribe; the subscription may outlive it.
    if (const auto devices = Core::Instance()->deviceManager.load())
        subscription_ = devices->eventBus.subscribe(names, handler, DC::Events::Delivery::MainThread);
}

void DebugMidiProfilerInterractor::unsubscribe() { subscription_.reset(); }

void DebugMidiProfilerInterractor::subscribeProfileStartUpdatedSelector(const DC::Events::Payload& payload)
{
    const auto record = std::static_pointer_cast<DTO::ProfilerEventDTO>(payload);
    // An event that arrives before setPresenter is dropped, not kept for later.
    if (!record || !record->event || !presenter)
        return;
    presenter->profilerUpdated(*record->event);
}

void DebugMidiProfilerInterractor::subscribeProfilePortUpdateSelector(const DC::Events::Payload& payload)
{
    const auto record = std::static_pointer_cast<DTO::ProfilerPortDTO>(payload);
    if (!record || !record->port || !presenter)
        return;
    presenter->portUpdate(*record->port);
}

void DebugMidiProfilerPresenter::setOutput(Output* output) { profilerOutput = output; }

DebugMidiProfilerPresenter::Output* DebugMidiProfilerPresenter::output() { return profilerOutput; }

// The interactor has to be non-null and to outlive its use here: profilerRequest dereferences it
// unchecked.
DebugMidiProfilerPresenter::DebugMidiProfilerPresenter(DebugMidiProfilerInterractor* given) : interractor(given) {}

Profiler& DebugMidiProfilerPresenter::profilerRequest() { return interractor->profilerRequest(); }

void DebugMidiProfilerPresenter::profilerUpdated(ProfilerEvent event)
{
    // The output gets a reference to this call's own copy, valid only until the call returns.
    if (profilerOutput)
        profilerOutput->profilerEventUpdate(event);
}

void DebugMidiProfilerPresenter::portUpdate(ProfilerPort port)
{
    if (profilerOutput)
        profilerOutput->portUpdated(port);
}
