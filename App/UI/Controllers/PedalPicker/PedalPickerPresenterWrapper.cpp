#include "UI/Controllers/PedalPicker/PedalPickerPresenterWrapper.h"

#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"

void PedalPickerPresenterWrapper::linkController(PedalPickerViewController* controller) { controller_ = controller; }

PedalPickerViewController* PedalPickerPresenterWrapper::controller() const { return controller_; }

PedalPickerRouter::PedalPickerRouter() : presenter_(std::make_unique<PedalPickerPresenterWrapper>()) {}

PresenterBridge* PedalPickerRouter::getPresenter() { return presenter_.get(); }
