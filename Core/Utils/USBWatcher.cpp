/*
 * Creates watchers through a process-wide factory that can be replaced under a lock, falling back
 * to one that does nothing.
 */
#include "Utils/USBWatcher.h"

#include <mutex>
#include <utility>

namespace {

class SilentWatcher final : public USBWatcher {
public:
    void start(Callback) override {}
    void stop() override {}
};

std::mutex factoryLock;

USBWatcher::Factory& installedFactory()
{
    static USBWatcher::Factory factory;
    return factory;
}

} // namespace

void USBWatcher::setFactory(Factory factory)
{
    std::lock_guard guard(factoryLock);
    installedFactory() = std::move(factory);
}

std::unique_ptr<USBWatcher> USBWatcher::create()
{
    Factory factory;
    {
        std::lock_guard guard(factoryLock);
        // Copied so the factory runs unlocked and may itself call setFactory.
        factory = installedFactory();
    }
    std::unique_ptr<USBWatcher> watcher = factory ? factory() : nullptr;
    // Covers both an empty factory and one that returned null, so callers always get a watcher.
    if (!watcher)
        watcher = std::make_unique<SilentWatcher>();
    return watcher;
}
