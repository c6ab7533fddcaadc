#pragma once

#include <functional>

// The firmware updater's modes: whether its debug mode is on and whether it
// talks to the debug server, both read from the settings
// "updater_debug_mode_enabled" and "updater_debug_server_enabled" (false when
// absent). Main thread.
class ModeController {
public:
    static ModeController& sharedInstance();

    bool isDebugModeEnabled() const;
    bool isDebugServer() const;

    // Told whether the updater is ready whenever the mode changes.
    std::function<void(bool isReady)> onModeChanged;

    // Nothing switches the modes in this program.
    void switchDebugMode() {}
    void switchServer() {}
};
