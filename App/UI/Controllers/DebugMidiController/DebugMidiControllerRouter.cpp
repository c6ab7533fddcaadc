/*
 * Builds the console's chain from the interactor outward, and detaches the presenter from the
 * interactor before any of them is destroyed.
 */
#include "UI/Controllers/DebugMidiController/DebugMidiControllerRouter.h"

#include "UI/Controllers/DebugMidiController/DebugMidiControllerPresenterWrapper.h"

DebugMidiControllerRouter::DebugMidiControllerRouter(DebugMidiControllerInterractor::DeviceManagerMaker make,
                                                     DebugMidiControllerInterractor::Clock clock)
    : interractor(std::make_shared<DebugMidiControllerInterractor>(std::move(make), std::move(clock)))
{
    interractor->setup();
    presenter = std::make_unique<DebugMidiControllerPresenter>(interractor);
    interractor->setPresenter(presenter.get());
    // The bridge keeps a plain pointer to the presenter, so the presenter is declared before it in
    // the class and is destroyed after it.
    presenterWrapper = std::make_unique<DebugMidiControllerPresenterWrapper>(presenter.get());
}

DebugMidiControllerRouter::~DebugMidiControllerRouter()
{
    // The interactor may still report while its device manager ends.
    interractor->setPresenter(nullptr);
}

PresenterBridge* DebugMidiControllerRouter::getPresenter() { return presenterWrapper.get(); }
