#include "Timing.h"

#include <mutex>
#include <thread>

namespace Updater {

namespace {

std::mutex timingMutex;
Timing& installed()
{
    static Timing timing;
    return timing;
}

} // namespace

Timing Timing::current()
{
    std::lock_guard lock(timingMutex);
    return installed();
}

void Timing::sleep(ms asked)
{
    const Timing timing = current();
    if (timing.waitObserver)
        timing.waitObserver(asked);
    const auto scaled = std::chrono::duration<double, std::milli>(asked) * timing.waitScale;
    if (scaled.count() > 0)
        std::this_thread::sleep_for(scaled);
}

ScopedTiming::ScopedTiming(Timing timing)
{
    std::lock_guard lock(timingMutex);
    previous_ = installed();
    installed() = timing;
}

ScopedTiming::~ScopedTiming()
{
    std::lock_guard lock(timingMutex);
    installed() = previous_;
}

} // namespace Updater
