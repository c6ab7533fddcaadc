#pragma once

#include "Controllers/DebugMidiController/DebugMidiControllerInterractor.h"
#include "UI/Common/Seams/IRouter.h"

#include <memory>

class DebugMidiControllerPresenterWrapper;

// Makes the console's chain: the interactor with its own device manager, the
// presenter and the bridge. Ending it ends that device manager.
class DebugMidiControllerRouter : public ScreenRouter, public IRouter {
public:
    explicit DebugMidiControllerRouter(DebugMidiControllerInterractor::DeviceManagerMaker makeDeviceManager = {},
                                       DebugMidiControllerInterractor::Clock clock = {});
    ~DebugMidiControllerRouter() override;
    PresenterBridge* getPresenter() override;
    void close() override {}

    const std::shared_ptr<DebugMidiControllerInterractor>& interactor() const { return interractor; }

private:
    std::shared_ptr<DebugMidiControllerInterractor> interractor;
    std::unique_ptr<DebugMidiControllerPresenter> presenter;
    std::unique_ptr<DebugMidiControllerPresenterWrapper> presenterWrapper;
};
