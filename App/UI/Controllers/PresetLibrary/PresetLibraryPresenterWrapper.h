#pragma once

#include "UI/Common/IRouter.h"

#include <memory>

// The preset library's bridge between its core half and its view controller.
class PresetLibraryPresenterWrapper : public PresenterBridge {
public:
};

// Makes the preset library's core half and its bridge.
class PresetLibraryRouter : public ScreenRouter {
public:
    PresetLibraryRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<PresetLibraryPresenterWrapper> presenter_;
};
