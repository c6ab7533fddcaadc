#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Osmuth's bootloader.
class Boot43Interface final : public BootPlugin {
public:
    Boot43Interface() : BootPlugin(bootModel(0x1343)) {}
};

} // namespace Updater
