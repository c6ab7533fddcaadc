#pragma once

#include <chrono>
#include <functional>

namespace Editor {

// The clock of the editor's edit lock and send stamps. It is monotonic, so a
// wall-clock step back never leaves a control deaf; tests put a clock of their
// own in its place through ScopedClock.
using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

TimePoint now();

// Replaces the editor clock for its lifetime with `source`, then puts back the
// clock it replaced. Guards nest: destroy them in the reverse order of their
// making. The source may be called from any thread while the guard lives.
class ScopedClock {
public:
    using Source = std::function<TimePoint()>;

    explicit ScopedClock(Source source);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Source source_;
    const Source* previous_ = nullptr;
};

} // namespace Editor
