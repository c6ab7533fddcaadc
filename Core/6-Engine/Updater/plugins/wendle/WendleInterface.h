#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Wendle's application.
class WendleInterface final : public ApplicationPlugin {
public:
    WendleInterface() : ApplicationPlugin(applicationModel(0x1503)) {}
};

} // namespace Updater
