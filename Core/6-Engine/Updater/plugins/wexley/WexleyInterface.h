#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Wexley's application.
class WexleyInterface final : public ApplicationPlugin {
public:
    WexleyInterface() : ApplicationPlugin(applicationModel(0x1707)) {}
};

} // namespace Updater
