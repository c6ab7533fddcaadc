#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Tindle's application.
class TindleInterface final : public ApplicationPlugin {
public:
    TindleInterface() : ApplicationPlugin(applicationModel(0x1302)) {}
};

} // namespace Updater
