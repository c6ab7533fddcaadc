/*
 * Builds the profiler's interactor, presenter and bridge in that order, since each is made from
 * the one before, and ends the interactor's subscriptions on closing or destruction.
 */
#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerRouter.h"

#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerPresenterWrapper.h"

DebugMidiProfilerRouter::DebugMidiProfilerRouter(DC::Events::EventBus* bus, Profiler* recorder)
    : interractor(std::make_unique<DebugMidiProfilerInterractor>(bus, recorder))
{
    auto owned = std::make_shared<DebugMidiProfilerPresenter>(interractor.get());
    // The plain pointer is taken here because the move below empties `owned`; it stays usable
    // while the interactor keeps the presenter.
    presenter = owned.get();
    interractor->setPresenter(std::move(owned));
    interractor->start();
    presenterWrapper = std::make_unique<DebugMidiProfilerPresenterWrapper>(presenter);
}

DebugMidiProfilerRouter::~DebugMidiProfilerRouter()
{
    // The subscriptions go first, so no delivery reaches a bridge being destroyed.
    interractor->unsubscribe();
}

PresenterBridge* DebugMidiProfilerRouter::getPresenter() { return presenterWrapper.get(); }

void DebugMidiProfilerRouter::close() { interractor->unsubscribe(); }
