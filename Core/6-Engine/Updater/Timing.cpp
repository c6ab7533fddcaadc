#include "Timing.h"

#include <algorithm>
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

bool Timing::sleepUnless(ms asked, const std::function<bool()>& stop, ms poll)
{
    const Timing timing = current();
    if (timing.waitObserver)
        timing.waitObserver(asked);
    const auto scaled = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(asked) * timing.waitScale);
    const auto end = std::chrono::steady_clock::now() + scaled;
    for (;;) {
        if (stop && stop())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, poll));
    }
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
