#pragma once

#include "UI/Controllers/Updater/SharedCallback.h"

// The firmware updater's two persistent switches as the window layer sees
// them: the debug mode and the debug server, read through the engine's flags
// (kept from their first read in the process).
class ModeController {
public:
    // The one controller, made on the first call.
    static ModeController& sharedInstance();
    ModeController(const ModeController&) = delete;
    ModeController& operator=(const ModeController&) = delete;

    bool isDebugModeEnabled() const;
    bool isDebugServer() const;

    // Stored; nothing calls it.
    SharedCallback<void(bool isReady)> onModeChanged;

    // The menu's switches change nothing.
    void switchDebugMode() {}
    void switchServer() {}

private:
    ModeController() = default;
};
