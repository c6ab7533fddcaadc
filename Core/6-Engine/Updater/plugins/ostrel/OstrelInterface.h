#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Ostrel's application.
class OstrelInterface final : public ApplicationPlugin {
public:
    OstrelInterface() : ApplicationPlugin(applicationModel(0x1601)) {}
};

} // namespace Updater
