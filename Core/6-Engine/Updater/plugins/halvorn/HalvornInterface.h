#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Halvorn's application.
class HalvornInterface final : public ApplicationPlugin {
public:
    HalvornInterface() : ApplicationPlugin(applicationModel(0x1305)) {}
};

} // namespace Updater
