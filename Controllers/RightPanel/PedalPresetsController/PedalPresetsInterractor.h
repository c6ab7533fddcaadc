#pragma once

#include <memory>

namespace DC {
class BaseDevice;
}

// The pedal preset list's requests to the current pedal: READ and WRITE.
class PedalPresetsInterractor {
public:
    using DevicePtr = std::shared_ptr<DC::BaseDevice>;

    // Reads every slot of the current pedal into its list; nothing without one.
    void readPedalPresetRequest();
    // Writes the changed slots of the current pedal, then reports the
    // changed badge cleared (event 401); nothing without a pedal.
    void writePedalPresetRequest();

private:
    static DevicePtr currentDevice();
};
