#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The Rubrix's recovery loader.
class Boot15Interface final : public BootPlugin {
public:
    Boot15Interface() : BootPlugin(bootModel(0x1541)) {}
};

} // namespace Updater
