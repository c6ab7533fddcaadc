#pragma once

#include "Registry/DeviceType.h"
#include "DeviceManager/MidiDevice/Version.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DC {

// A model's fixed facts, consulted instead of branching on the model: read
// from the model's profile once per device and never changed afterwards.
struct DeviceInfo {
    explicit DeviceInfo(DeviceType type = None);

    DeviceType deviceType = None;
    std::uint16_t slotCount = 300;
    // The preset number that addresses the pedal's live preset rather than a slot.
    std::int32_t curentStateIndex = 301;
    // Slots that are never marked changed and cannot be a save target.
    std::vector<std::uint16_t> reservedSlots;
    // A connected pedal with lower firmware needs an update, and its control
    // and program changes are ignored.
    Version minimumFirmware;
    // One polling request per entry and cycle, in this order.
    std::vector<std::uint8_t> pollingTargets{1};
    // Reported like parameters, but only LED states.
    std::map<std::string, bool> ledParameters;
    std::vector<std::string> blinkingLeds;
    std::map<std::string, bool> historyExcluded;
    std::string engineSelector;

    bool isReservedSlot(std::int64_t slot) const;
    bool isLedParameter(const std::string& name) const { return ledParameters.count(name) != 0; }
    bool isHistoryExcluded(const std::string& name) const { return historyExcluded.count(name) != 0; }
};

// The record of the model, from its profile; every model without a record of
// its own, and None, gets the Halvorn record (type field 1).
std::shared_ptr<DeviceInfo> CreateDeviceInfo(DeviceType type);
// The same by model code; a code that names no model gets the Halvorn record.
std::shared_ptr<DeviceInfo> CreateDeviceInfo(unsigned fidpid);

} // namespace DC
