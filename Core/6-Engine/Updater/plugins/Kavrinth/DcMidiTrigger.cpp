#include "DcMidiTrigger.h"

#include <algorithm>
#include <chrono>

DcMidiTrigger::DcMidiTrigger(const std::string& pattern) { HexUtil::pattern(pattern, matchers_); }

void DcMidiTrigger::setPattern(const std::string& pattern)
{
    std::vector<HexUtil::DcChar> matchers;
    HexUtil::pattern(pattern, matchers);
    std::lock_guard lock(mutex_);
    matchers_ = std::move(matchers);
}

void DcMidiTrigger::setLastSent(const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard lock(mutex_);
    lastSent_ = bytes;
}

bool DcMidiTrigger::fits(const std::vector<std::uint8_t>& bytes) const
{
    const std::size_t n = std::min(bytes.size(), matchers_.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        if (matchers_[2 * i] != static_cast<char>(bytes[i] >> 4) ||
            matchers_[2 * i + 1] != static_cast<char>(bytes[i] & 0x0F))
            return false;
    }
    return true;
}

void DcMidiTrigger::push(const std::vector<std::uint8_t>& bytes)
{
    {
        std::lock_guard lock(mutex_);
        if (bytes == lastSent_ || !fits(bytes))
            return;
        queue_.emplace_back(bytes);
        ++matches_;
    }
    arrived_.notify_one();
}

bool DcMidiTrigger::wait(int milliseconds)
{
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::milliseconds(std::max(milliseconds, 0)), [this] { return matches_ > 0; });
    return matches_ > 0;
}

bool DcMidiTrigger::dequeue(DcMidiData& out)
{
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
}
