#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Ostrel's bootloader.
class OstrelBootInterface final : public BootPlugin {
public:
    OstrelBootInterface() : BootPlugin(bootModel(0x1641)) {}
};

} // namespace Updater
