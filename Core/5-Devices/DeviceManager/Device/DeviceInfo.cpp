#include "DeviceManager/Device/DeviceInfo.h"

#include "Profiles/ModelProfile.h"

#include <algorithm>

namespace DC {

namespace {

Version minimum(const FirmwareMinimum& firmware)
{
    Version version(firmware.major, firmware.minor, false);
    version.noBetaRule = true;
    return version;
}

std::map<std::string, bool> flags(const std::vector<const char*>& names)
{
    std::map<std::string, bool> result;
    for (const char* name : names)
        result[name] = true;
    return result;
}

} // namespace

DeviceInfo::DeviceInfo(DeviceType type) : deviceType(type)
{
    const auto& traits = profileOf(type).device;
    engineSelector = traits.engineSelector;
    curentStateIndex = traits.liveStateIndex;
    reservedSlots = traits.reservedSlots;
    pollingTargets = traits.pollingTargets;
}

bool DeviceInfo::isReservedSlot(std::int64_t slot) const
{
    return std::any_of(reservedSlots.begin(), reservedSlots.end(),
                       [slot](std::uint16_t reserved) { return reserved == slot; });
}

std::shared_ptr<DeviceInfo> CreateDeviceInfo(DeviceType type)
{
    const DeviceType described = profileOf(type).device.describedAs;
    const auto& traits = profileOf(described).device;
    auto info = std::make_shared<DeviceInfo>(described);
    info->slotCount = traits.slotCount;
    info->minimumFirmware = minimum(traits.minimumFirmware);
    info->ledParameters = flags(traits.ledParameters);
    for (const auto& led : traits.blinkingLeds)
        info->blinkingLeds.emplace_back(led.name);
    info->historyExcluded = flags(traits.historyExcluded);
    return info;
}

std::shared_ptr<DeviceInfo> CreateDeviceInfo(unsigned fidpid)
{
    return CreateDeviceInfo(DeviceTypes::DeviceTypeFromFidpid(fidpid));
}

} // namespace DC
