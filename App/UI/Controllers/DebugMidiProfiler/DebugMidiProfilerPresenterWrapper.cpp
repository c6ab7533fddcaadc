#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerPresenterWrapper.h"

#include "UI/Controllers/DebugMidiProfiler/DebugMidiProfilerViewController.h"

void DebugMidiProfilerPresenterWrapper::linkController(DebugMidiProfilerViewController* controller) { controller_ = controller; }

DebugMidiProfilerViewController* DebugMidiProfilerPresenterWrapper::controller() const { return controller_; }

DebugMidiProfilerRouter::DebugMidiProfilerRouter() : presenter_(std::make_unique<DebugMidiProfilerPresenterWrapper>()) {}

PresenterBridge* DebugMidiProfilerRouter::getPresenter() { return presenter_.get(); }
