#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Caspen's bootloader.
class CaspenBootInterface final : public BootPlugin {
public:
    CaspenBootInterface() : BootPlugin(bootModel(0x1945)) {}
};

} // namespace Updater
