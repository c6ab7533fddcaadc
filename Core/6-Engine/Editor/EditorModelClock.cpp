#include "Editor/EditorModelClock.h"

#include <atomic>

namespace Editor {

namespace {

std::atomic<const ScopedClock::Source*>& installedSource()
{
    static std::atomic<const ScopedClock::Source*> source{nullptr};
    return source;
}

} // namespace

TimePoint now()
{
    if (const auto* source = installedSource().load(std::memory_order_acquire))
        return (*source)();
    return Clock::now();
}

ScopedClock::ScopedClock(Source source) : source_(std::move(source))
{
    previous_ = installedSource().exchange(&source_, std::memory_order_acq_rel);
}

ScopedClock::~ScopedClock() { installedSource().store(previous_, std::memory_order_release); }

} // namespace Editor
