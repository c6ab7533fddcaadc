#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Gallowby's application.
class GallowbyInterface final : public ApplicationPlugin {
public:
    GallowbyInterface() : ApplicationPlugin(applicationModel(0x1301)) {}
};

} // namespace Updater
