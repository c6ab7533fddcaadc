#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The bootloader of the Cendral JQ and the Parrow JQ.
class CendralJQBootInterface final : public BootPlugin {
public:
    CendralJQBootInterface() : BootPlugin(bootModel(0x1841)) {}
};

} // namespace Updater
