/*
 * Builds the USB watcher through the factory in the platform services, and falls back to one that
 * does nothing when no watcher comes back.
 */
#include "Utils/USBWatcher.h"

#include "PlatformServices.h"

namespace {

class SilentWatcher final : public USBWatcher {
public:
    void start(Callback) override {}
    void stop() override {}
};

} // namespace

std::unique_ptr<USBWatcher> USBWatcher::create()
{
    const Factory factory = Platform::usbWatcher();
    // A missing factory and a factory that returns null end the same way, so callers can use the
    // result without a null check.
    std::unique_ptr<USBWatcher> watcher = factory ? factory() : nullptr;
    if (!watcher)
        watcher = std::make_unique<SilentWatcher>();
    return watcher;
}
