#include "DeviceManager/Device/DeviceHost.h"

#include "Utils/InstalledSource.h"

namespace DC {

namespace {
InstalledSource<DeviceHost>& hostSource()
{
    static InstalledSource<DeviceHost> source;
    return source;
}
} // namespace

void DeviceHost::setEngineSource(HostSource source) { hostSource().install(source); }

std::shared_ptr<DeviceHost> DeviceHost::engine() { return hostSource().get(); }

} // namespace DC
