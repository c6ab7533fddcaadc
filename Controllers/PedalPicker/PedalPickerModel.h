#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DC {
class Pedal;
}
namespace Updater {
struct UpdaterSetup;
}

// The picker's record of the device manager's list and its current device.
struct PedalPickerModel {
    std::shared_ptr<DC::Pedal> currentDevice;
    std::vector<std::shared_ptr<DC::Pedal>> deviceList;
};

// What one tile shows of its device.
struct PedalPickerItem {
    std::uint32_t fidpid = 0;
    std::int32_t pedalType = -1;
    bool isVirtualPedal = false;
    bool isUpdateRequired = false;
    // Always true for a virtual pedal.
    bool isPedalConnected = false;
    // The serial number the right panel shows as ESN; what tells two pedals
    // of one model apart.
    std::string serialNumber;

    bool operator==(const PedalPickerItem&) const = default;
};
