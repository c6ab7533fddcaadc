#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Essendra's bootloader.
class EssendraBootInterface final : public BootPlugin {
public:
    EssendraBootInterface() : BootPlugin(bootModel(0x1943)) {}
};

} // namespace Updater
