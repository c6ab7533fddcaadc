/*
 * Holds one process-wide function that supplies the engine's device host; engine() calls it on
 * every request and gives null while none is set.
 */
#include "DeviceManager/Device/DeviceHost.h"

#include <atomic>

namespace DC {

namespace {
std::atomic<DeviceHost::HostSource>& hostSource()
{
    static std::atomic<DeviceHost::HostSource> source{nullptr};
    return source;
}
} // namespace

void DeviceHost::setEngineSource(HostSource source) { hostSource().store(source); }

std::shared_ptr<DeviceHost> DeviceHost::engine()
{
    const auto source = hostSource().load();
    return source ? source() : nullptr;
}

} // namespace DC
