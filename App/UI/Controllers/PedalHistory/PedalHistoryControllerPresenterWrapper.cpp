/*
 * Stores the view controller in a QPointer, so controller() gives null once that object is
 * destroyed, and has the router own the bridge it hands out as a plain pointer.
 */
#include "UI/Controllers/PedalHistory/PedalHistoryControllerPresenterWrapper.h"

#include "UI/Controllers/PedalHistory/PedalHistoryControllerViewController.h"

void PedalHistoryControllerPresenterWrapper::linkController(PedalHistoryControllerViewController* controller) { controller_ = controller; }

PedalHistoryControllerViewController* PedalHistoryControllerPresenterWrapper::controller() const { return controller_; }

PedalHistoryControllerRouter::PedalHistoryControllerRouter() : presenter_(std::make_unique<PedalHistoryControllerPresenterWrapper>()) {}

PresenterBridge* PedalHistoryControllerRouter::getPresenter() { return presenter_.get(); }
