#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Halvorn's bootloader.
class Boot45Interface final : public BootPlugin {
public:
    Boot45Interface() : BootPlugin(bootModel(0x1345)) {}
};

} // namespace Updater
