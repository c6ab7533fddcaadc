#pragma once

#include "DispatchQueue/DispatchQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// A one-shot delayed call that can be cancelled. Every timer has its own worker;
// delays queue behind one another in the order of their start calls.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Calls `function` on the timer's worker after `delayMs` unless cancelled first.
    void start(int delayMs, std::function<void()> function);
    // Wakes the waiter that is waiting at this moment; it returns without calling.
    void cancel();

private:
    friend class TimerTestAccess;
    DispatchQueue queue_;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::uint64_t cancelGeneration_ = 0; // guarded by mutex_
    bool destroying_ = false;            // guarded by mutex_
    int waiting_ = 0;                    // a delay is being waited out; guarded by mutex_
};

// A counting semaphore with an optional time limit on each wait.
class Semaphore {
public:
    explicit Semaphore(unsigned long count = 0);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void acquire();
    // Each single wait is bounded by the limit; a time-out returns false at once.
    bool acquireFor(std::chrono::milliseconds limit);
    void release();

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    std::uint64_t count_;
};
