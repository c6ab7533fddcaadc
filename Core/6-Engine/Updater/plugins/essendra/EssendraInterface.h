#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Essendra's application.
class EssendraInterface final : public ApplicationPlugin {
public:
    EssendraInterface() : ApplicationPlugin(applicationModel(0x1903)) {}
};

} // namespace Updater
