#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Moorvale's bootloader.
class MoorvaleBootInterface final : public BootPlugin {
public:
    MoorvaleBootInterface() : BootPlugin(bootModel(0x1746)) {}
};

} // namespace Updater
