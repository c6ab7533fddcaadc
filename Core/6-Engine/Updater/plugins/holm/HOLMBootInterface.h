#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Holm's bootloader.
class HOLMBootInterface final : public BootPlugin {
public:
    HOLMBootInterface() : BootPlugin(bootModel(0x1942)) {}
};

} // namespace Updater
