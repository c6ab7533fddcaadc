#pragma once

// The wait for one reply: messages handed to `push` (on the MIDI input
// thread) that fit the nibble pattern are queued and wake the waiter; the
// echo of the request just sent is dropped. The pattern acts on a prefix:
// the shorter of message and pattern is compared.

#include "DcMidiData.h"
#include "HexUtil.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class DcMidiTrigger {
public:
    explicit DcMidiTrigger(const std::string& pattern);

    // Replaces the matchers; queue and counter stay.
    void setPattern(const std::string& pattern);
    void setLastSent(const std::vector<std::uint8_t>& bytes);
    void push(const std::vector<std::uint8_t>& bytes);
    // True once any message has matched since construction (at once then,
    // also after `dequeue`); otherwise waits up to `milliseconds` for one.
    bool wait(int milliseconds);
    // The oldest queued message; false, leaving `out` alone, when none is queued.
    bool dequeue(DcMidiData& out);

private:
    bool fits(const std::vector<std::uint8_t>& bytes) const;

    std::vector<HexUtil::DcChar> matchers_;
    std::deque<DcMidiData> queue_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::atomic<int> matches_{0};
    std::vector<std::uint8_t> lastSent_;
};
