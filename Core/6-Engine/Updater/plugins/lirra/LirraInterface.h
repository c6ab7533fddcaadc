#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Lirra's application.
class LirraInterface final : public ApplicationPlugin {
public:
    LirraInterface() : ApplicationPlugin(applicationModel(0x1705)) {}
};

} // namespace Updater
