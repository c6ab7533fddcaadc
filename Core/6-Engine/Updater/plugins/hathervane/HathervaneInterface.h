/*
 * Passes applicationModel(0x1901) to ApplicationPlugin and adds no behaviour or state of its own.
 */
#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Hathervane's application.
class HathervaneInterface final : public ApplicationPlugin {
public:
    HathervaneInterface() : ApplicationPlugin(applicationModel(0x1901)) {}
};

} // namespace Updater
