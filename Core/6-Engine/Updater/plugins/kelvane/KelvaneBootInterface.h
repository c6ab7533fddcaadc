#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Kelvane's bootloader.
class KelvaneBootInterface final : public BootPlugin {
public:
    KelvaneBootInterface() : BootPlugin(bootModel(0x1542)) {}
};

} // namespace Updater
