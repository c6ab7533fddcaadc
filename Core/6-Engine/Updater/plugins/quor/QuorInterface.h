#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Quor's application.
class QuorInterface final : public ApplicationPlugin {
public:
    QuorInterface() : ApplicationPlugin(applicationModel(0x1704)) {}
};

} // namespace Updater
