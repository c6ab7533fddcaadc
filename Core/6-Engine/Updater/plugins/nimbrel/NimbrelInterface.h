#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Nimbrel's application.
class NimbrelInterface final : public ApplicationPlugin {
public:
    NimbrelInterface() : ApplicationPlugin(applicationModel(0x1701)) {}
};

} // namespace Updater
