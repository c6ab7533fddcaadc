#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Cendral JQ and Parrow JQ's application.
class CendralJQInterface final : public ApplicationPlugin {
public:
    CendralJQInterface() : ApplicationPlugin(applicationModel(0x1801)) {}
};

} // namespace Updater
