#include "UI/Controllers/DebugMidiController/DebugMidiControllerPresenterWrapper.h"

DebugMidiControllerRouter::DebugMidiControllerRouter() : presenter_(std::make_unique<DebugMidiControllerPresenterWrapper>()) {}

PresenterBridge* DebugMidiControllerRouter::getPresenter() { return presenter_.get(); }
