#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Dunmarch's bootloader.
class DunmarchBootInterface final : public BootPlugin {
public:
    DunmarchBootInterface() : BootPlugin(bootModel(0x1742)) {}
};

} // namespace Updater
