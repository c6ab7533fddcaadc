#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Nimbrel's bootloader.
class NimbrelBootInterface final : public BootPlugin {
public:
    NimbrelBootInterface() : BootPlugin(bootModel(0x1741)) {}
};

} // namespace Updater
