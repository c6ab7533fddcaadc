#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Ruvenna's application.
class RuvennaInterface final : public ApplicationPlugin {
public:
    RuvennaInterface() : ApplicationPlugin(applicationModel(0x1304)) {}
};

} // namespace Updater
