#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Tobb's bootloader.
class TOBBBootInterface final : public BootPlugin {
public:
    TOBBBootInterface() : BootPlugin(bootModel(0x1743)) {}
};

} // namespace Updater
