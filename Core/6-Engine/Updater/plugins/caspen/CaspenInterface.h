#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Caspen's application.
class CaspenInterface final : public ApplicationPlugin {
public:
    CaspenInterface() : ApplicationPlugin(applicationModel(0x1905)) {}
};

} // namespace Updater
