#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Dunmarch's application.
class DunmarchInterface final : public ApplicationPlugin {
public:
    DunmarchInterface() : ApplicationPlugin(applicationModel(0x1702)) {}
};

} // namespace Updater
