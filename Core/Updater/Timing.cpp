/*
 * Keeps one process-wide timing record behind a mutex, hands out copies of it, and lets a scoped
 * object swap in another and restore the old one.
 */
#include "Timing.h"

#include <mutex>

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
