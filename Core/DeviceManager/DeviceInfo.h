#pragma once

#include "DataManager/DeviceType.h"
#include "DeviceManager/MidiDevice/Version.h"

#include <memory>

namespace DC {

// A model's fixed facts.
struct DeviceInfo {
    DeviceType deviceType = None;
    // A connected pedal with lower firmware needs an update, and its control
    // and program changes are ignored.
    Version minimumFirmware;
};

// The record of the model with that code; an unknown code gets a default record.
std::shared_ptr<DeviceInfo> CreateDeviceInfo(unsigned fidpid);

} // namespace DC
