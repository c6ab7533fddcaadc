#pragma once

#include "Updater/plugins/BootPlugin.h"

namespace Updater {

// The recovery loader of Gallowby and Tindle.
class Boot13Interface final : public BootPlugin {
public:
    Boot13Interface() : BootPlugin(bootModel(0x1341)) {}
};

} // namespace Updater
