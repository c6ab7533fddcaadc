#pragma once

#include "UI/Common/IRouter.h"

#include <memory>

// The MIDI command console's bridge between its core half and its view controller.
class DebugMidiControllerPresenterWrapper : public PresenterBridge {
public:
};

// Makes the MIDI command console's core half and its bridge.
class DebugMidiControllerRouter : public ScreenRouter {
public:
    DebugMidiControllerRouter();
    PresenterBridge* getPresenter() override;

private:
    std::unique_ptr<DebugMidiControllerPresenterWrapper> presenter_;
};
