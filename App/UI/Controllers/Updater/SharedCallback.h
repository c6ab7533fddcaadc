#pragma once

#include <functional>
#include <mutex>

// A callback that one thread may replace while another calls it: each call
// runs on a copy taken under the lock.
template <class Signature>
class SharedCallback {
public:
    void set(std::function<Signature> callback)
    {
        std::lock_guard lock(mutex_);
        callback_ = std::move(callback);
    }
    std::function<Signature> get() const
    {
        std::lock_guard lock(mutex_);
        return callback_;
    }
    explicit operator bool() const { return static_cast<bool>(get()); }

private:
    mutable std::mutex mutex_;
    std::function<Signature> callback_;
};
