#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Holm's application.
class HOLMInterface final : public ApplicationPlugin {
public:
    HOLMInterface() : ApplicationPlugin(applicationModel(0x1902)) {}
};

} // namespace Updater
