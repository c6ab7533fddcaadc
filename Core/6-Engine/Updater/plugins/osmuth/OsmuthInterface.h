#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Osmuth's application.
class OsmuthInterface final : public ApplicationPlugin {
public:
    OsmuthInterface() : ApplicationPlugin(applicationModel(0x1303)) {}
};

} // namespace Updater
