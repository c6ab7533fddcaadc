#pragma once

// What an editor model's two loop threads share with it. A loop may outlive
// its model by the end of a pass (the model dropped on that loop's thread), so
// this record is held by the threads as well and is all they touch afterwards.
// It knows nothing of the model: the model names it EditorModel::Loops.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Editor {

struct EditorModelLoopState {
    enum Which { Input = 0, Output = 1 };

    // False once the model has asked the loops to end.
    bool running(Which which)
    {
        std::lock_guard lock(mutex);
        return run[which];
    }

    // Waits one period, or less when stopped, so that what comes meanwhile
    // goes in one pass; then, with nothing queued, until something is (an
    // idle editor wakes no thread). False when the loop is to end.
    bool rest(Which which, std::chrono::milliseconds period)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, period, [&] { return !run[which]; });
        changed.wait(lock, [&] { return !run[which] || wanted[which]; });
        wanted[which] = false;
        return run[which];
    }

    // Something was queued for the loop: its next pass comes once its rest's period is over.
    void want(Which which)
    {
        std::lock_guard lock(mutex);
        wanted[which] = true;
        changed.notify_all();
    }

    void stop()
    {
        std::lock_guard lock(mutex);
        run[Output] = false;
        run[Input] = false;
        changed.notify_all();
    }

    void finishPass(Which which)
    {
        std::lock_guard lock(mutex);
        ++done[which];
        changed.notify_all();
    }

    bool waitForPass(Which which, std::chrono::milliseconds limit)
    {
        // A pass that took its queues before this call counted itself then,
        // under the queue lock, so the pass after it is the first that sees
        // what the caller has queued.
        const std::uint64_t target = taken[which].load() + 1;
        std::unique_lock lock(mutex);
        wanted[which] = true;
        changed.notify_all();
        return changed.wait_for(lock, limit, [&] { return done[which] >= target; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool run[2] = {true, true};     // guarded by mutex
    bool wanted[2] = {true, true};  // guarded by mutex
    std::uint64_t done[2] = {0, 0}; // guarded by mutex
    // Counted by each pass under the queue lock it takes its queues with.
    std::atomic<std::uint64_t> taken[2] = {0, 0};
};

} // namespace Editor
