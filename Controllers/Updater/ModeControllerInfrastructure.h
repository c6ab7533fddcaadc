#pragma once

// The updater's debug mode and its debug-server choice. The first read takes
// both from the settings; from then on the kept values answer, and the
// setters change them and write them through to the settings.

namespace Updater {

class ModeControllerInfrastructure {
public:
    static bool isDebugModeEnabled();
    static bool isDebugServerEnabled();
    // The debug server counts as chosen only when both are on.
    static bool isDebugServerChosen() { return isDebugModeEnabled() && isDebugServerEnabled(); }

    static void setDebugModeEnabled(bool enabled);
    static void setDebugServerEnabled(bool enabled);
};

} // namespace Updater
