#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Lirra's bootloader.
class LirraBootInterface final : public BootPlugin {
public:
    LirraBootInterface() : BootPlugin(bootModel(0x1745)) {}
};

} // namespace Updater
