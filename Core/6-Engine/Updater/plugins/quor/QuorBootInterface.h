#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Quor's bootloader.
class QuorBootInterface final : public BootPlugin {
public:
    QuorBootInterface() : BootPlugin(bootModel(0x1744)) {}
};

} // namespace Updater
