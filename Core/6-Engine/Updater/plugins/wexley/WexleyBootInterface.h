#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Wexley's bootloader.
class WexleyBootInterface final : public BootPlugin {
public:
    WexleyBootInterface() : BootPlugin(bootModel(0x1747)) {}
};

} // namespace Updater
