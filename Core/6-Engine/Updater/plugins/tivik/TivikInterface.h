#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Tivik's application.
class TivikInterface final : public ApplicationPlugin {
public:
    TivikInterface() : ApplicationPlugin(applicationModel(0x1904)) {}
};

} // namespace Updater
