#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Tobb's application.
class TOBBInterface final : public ApplicationPlugin {
public:
    TOBBInterface() : ApplicationPlugin(applicationModel(0x1703)) {}
};

} // namespace Updater
