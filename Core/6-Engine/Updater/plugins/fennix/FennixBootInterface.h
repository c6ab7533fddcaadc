#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Fennix's bootloader.
class FennixBootInterface final : public BootPlugin {
public:
    FennixBootInterface() : BootPlugin(bootModel(0x3041)) {}
};

} // namespace Updater
