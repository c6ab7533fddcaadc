#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A mutex whose lock can wait a bounded time, built on a plain mutex and a
// condition variable. It stands in for std::timed_mutex, whose timed lock
// libstdc++ takes through a call that ThreadSanitizer does not follow (it then
// reports each unlock as one of an unlocked mutex and misses the ordering the
// lock gives). Meets the TimedLockable requirements, so std::unique_lock and
// std::lock_guard work with it. Not recursive; unlock only what you locked.
class TimedMutex {
public:
    TimedMutex() = default;
    TimedMutex(const TimedMutex&) = delete;
    TimedMutex& operator=(const TimedMutex&) = delete;

    void lock()
    {
        std::unique_lock guard(mutex_);
        released_.wait(guard, [this] { return !locked_; });
        locked_ = true;
    }

    bool try_lock()
    {
        std::lock_guard guard(mutex_);
        if (locked_)
            return false;
        locked_ = true;
        return true;
    }

    template <class Rep, class Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period>& wait)
    {
        return try_lock_until(std::chrono::steady_clock::now() + wait);
    }

    template <class Clock, class Duration>
    bool try_lock_until(const std::chrono::time_point<Clock, Duration>& deadline)
    {
        std::unique_lock guard(mutex_);
        if (!released_.wait_until(guard, deadline, [this] { return !locked_; }))
            return false;
        locked_ = true;
        return true;
    }

    // Signals under the inner lock, so that a waiter that takes the mutex and
    // then destroys it cannot do so while the signal is still under way.
    void unlock()
    {
        std::lock_guard guard(mutex_);
        locked_ = false;
        released_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool locked_ = false;
};
