#include "DeviceManager/Discovery/SystemRequests.h"

#include <chrono>

bool ESNRequest::wait()
{
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::system_clock::now() + std::chrono::milliseconds(timeout);
    condition_.wait_until(lock, deadline, [this] { return responded_; });
    return responded_;
}

bool ESNRequest::setResponse(const std::string& serial)
{
    {
        std::lock_guard lock(mutex_);
        response_ = serial;
        responded_ = true;
    }
    if (callback)
        callback(serial);
    condition_.notify_one();
    return true;
}

std::string ESNRequest::response() const
{
    std::lock_guard lock(mutex_);
    return response_;
}
