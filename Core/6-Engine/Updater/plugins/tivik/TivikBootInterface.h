#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Tivik's bootloader.
class TivikBootInterface final : public BootPlugin {
public:
    TivikBootInterface() : BootPlugin(bootModel(0x1944)) {}
};

} // namespace Updater
