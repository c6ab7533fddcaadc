#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Hathervane's bootloader.
class HathervaneBootInterface final : public BootPlugin {
public:
    HathervaneBootInterface() : BootPlugin(bootModel(0x1941)) {}
};

} // namespace Updater
