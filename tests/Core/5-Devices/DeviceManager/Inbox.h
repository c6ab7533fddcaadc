/*
 * Gathers values handed over by a callback and lets a test thread block until enough of them, or a
 * matching one, have arrived. Items are never removed, so a count covers everything since
 * construction, including what came before the wait began.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// What a hook received, with a wait for it.
template <class T>
class Inbox {
public:
    void put(T value)
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(value));
        changed_.notify_all();
    }
    bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return items_.size() >= count; });
    }
    bool waitForOne(const std::function<bool(const T&)>& match,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        std::unique_lock lock(mutex_);
        // match runs with mutex_ held, so it must not call back into this inbox.
        return changed_.wait_for(lock, limit, [&] { return std::any_of(items_.begin(), items_.end(), match); });
    }
    std::vector<T> all() const
    {
        std::lock_guard lock(mutex_);
        return items_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<T> items_;
};
