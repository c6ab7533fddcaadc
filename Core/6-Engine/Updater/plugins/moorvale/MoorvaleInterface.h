#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Moorvale's application.
class MoorvaleInterface final : public ApplicationPlugin {
public:
    MoorvaleInterface() : ApplicationPlugin(applicationModel(0x1706)) {}
};

} // namespace Updater
