#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Ruvenna's bootloader.
class Boot44Interface final : public BootPlugin {
public:
    Boot44Interface() : BootPlugin(bootModel(0x1344)) {}
};

} // namespace Updater
