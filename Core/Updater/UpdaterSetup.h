#pragma once

#include <string>

namespace Updater {

// What a device hands to the firmware updater.
struct UpdaterSetup {
    std::string midiInputName;
    int midiInputIndex = -1;
    std::string midiOutputName;
    int midiOutputIndex = -1;
};

} // namespace Updater
