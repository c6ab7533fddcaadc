#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

PresetLibraryRouter::PresetLibraryRouter() : presenter_(std::make_unique<PresetLibraryPresenterWrapper>()) {}

PresenterBridge* PresetLibraryRouter::getPresenter() { return presenter_.get(); }
