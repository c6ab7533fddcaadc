#pragma once

#include "Updater/plugins/ApplicationPlugin.h"

namespace Updater {

// The Fennix MIDI interface's application.
class FennixInterface final : public ApplicationPlugin {
public:
    FennixInterface() : ApplicationPlugin(applicationModel(0x3001)) {}
};

} // namespace Updater
