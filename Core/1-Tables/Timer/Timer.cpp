/*
 * Turns each start() into a queue task that sleeps on a condition variable until its deadline, and
 * lets cancel() or the destructor cut that sleep short through state guarded by the mutex.
 * Semaphore applies the same mutex-and-condition pattern to a plain count.
 */
#include "Timer/Timer.h"

Timer::Timer() = default;

Timer::~Timer()
{
    {
        std::lock_guard lock(mutex_);
        // Stays set, so a task that begins after this gives up without waiting.
        destroying_ = true;
        ++cancelGeneration_;
    }
    condition_.notify_all();
    queue_.stop();
}

void Timer::start(int delayMs, std::function<void()> function)
{
    queue_.async([this, delayMs, function = std::move(function)] {
        std::unique_lock lock(mutex_);
        // Read when the task runs, not at start(): if it reads 4, cancel() makes the count 5 and
        // ends this wait, while a task queued behind reads 5 and waits its full delay.
        const auto generation = cancelGeneration_;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0);
        // The generation check makes the wait immune to spurious wake-ups.
        ++waiting_;
        const bool cancelled =
            condition_.wait_until(lock, deadline, [&] { return destroying_ || cancelGeneration_ != generation; });
        --waiting_;
        if (cancelled)
            return;
        // The lock is released before calling, so the function may cancel or
        // restart its own timer.
        lock.unlock();
        function();
    });
}

void Timer::cancel()
{
    {
        std::lock_guard lock(mutex_);
        ++cancelGeneration_;
    }
    condition_.notify_all();
}

Semaphore::Semaphore(unsigned long count) : count_(count) {}

void Semaphore::acquire()
{
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

bool Semaphore::acquireFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    while (count_ == 0) {
        if (condition_.wait_for(lock, limit) == std::cv_status::timeout)
            return false;
    }
    --count_;
    return true;
}

void Semaphore::release()
{
    {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    condition_.notify_one();
}
