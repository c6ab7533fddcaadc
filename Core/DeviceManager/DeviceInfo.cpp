/*
 * Builds a new record on every call, with the type looked up and noBetaRule set.
 */
#include "DeviceManager/DeviceInfo.h"

namespace DC {

std::shared_ptr<DeviceInfo> CreateDeviceInfo(unsigned fidpid)
{
    auto info = std::make_shared<DeviceInfo>();
    info->deviceType = DeviceTypes::DeviceTypeFromFidpid(fidpid);
    info->minimumFirmware.noBetaRule = true;
    return info;
}

} // namespace DC
