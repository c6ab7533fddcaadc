#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Kelvane's application.
class KelvaneInterface final : public ApplicationPlugin {
public:
    KelvaneInterface() : ApplicationPlugin(applicationModel(0x1502)) {}
};

} // namespace Updater
