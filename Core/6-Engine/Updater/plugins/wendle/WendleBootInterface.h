#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Wendle's bootloader.
class WendleBootInterface final : public BootPlugin {
public:
    WendleBootInterface() : BootPlugin(bootModel(0x1543)) {}
};

} // namespace Updater
