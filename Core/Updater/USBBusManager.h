#pragma once

// Restarts of the system's MIDI service, which make the USB drivers look for a
// device that came back under a new identity. ALSA and JACK list a
// re-enumerated pedal's ports by themselves, so nothing is restarted here:
// each request is logged and counted.

#include <atomic>

namespace Updater {

class USBBusManager {
public:
    static USBBusManager& Shared();
    void resetUSBBus();
    // How many resets were asked for since the program started.
    int resetCount() const { return resets_; }

private:
    std::atomic<int> resets_{0};
};

} // namespace Updater
