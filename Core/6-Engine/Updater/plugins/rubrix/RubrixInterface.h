#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Rubrix's application.
class RubrixInterface final : public ApplicationPlugin {
public:
    RubrixInterface() : ApplicationPlugin(applicationModel(0x1501)) {}
};

} // namespace Updater
