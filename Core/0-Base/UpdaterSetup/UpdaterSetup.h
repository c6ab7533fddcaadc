#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Updater {

// What a pedal hands to the firmware updater; the updater keeps it for the
// life of its view model.
struct UpdaterSetup {
    // Set: the updater scans all devices and shows its device list; clear: it
    // follows the one device with this serial number.
    bool allDevices = false;
    std::string deviceName;
    // The bytes of the pedal's serial-number text.
    std::vector<std::uint8_t> serialNumber;
    std::uint16_t fidpid = 0;
    std::string inPortName;
    std::string outPortName;
    // -1 when the connection has no such port.
    std::int32_t inPortNumber = -1;
    std::int32_t outPortNumber = -1;
    // The updater's own; the device kinds never read or write it.
    std::int64_t updaterData = 0;
};

} // namespace Updater
