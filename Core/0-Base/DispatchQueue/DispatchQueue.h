#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A serial work queue with one worker thread of its own while it has work.
// Tasks run one at a time in the order they were posted; once stopped, a
// queue never runs again. The worker starts with a post and ends once the
// queue has had nothing to run for `idleLinger`; the next post starts another.
// A queue at rest, as most of a pedal's are most of the time, holds no thread.
//
// A queue may be stopped, and destroyed, by one of its own tasks: the worker
// keeps what it reads alive until it has returned, and a worker that cannot
// be joined by the thread destroying its queue (being that thread) is joined
// by the ThreadJoiner.
class DispatchQueue {
public:
    using Task = std::function<void()>;

    // How long an idle worker waits for a task before it ends.
    static constexpr std::chrono::milliseconds idleLinger{2000};

    DispatchQueue();
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;
    DispatchQueue(DispatchQueue&&) = delete;
    DispatchQueue& operator=(DispatchQueue&&) = delete;

    // Appends a task; false (and the task is dropped) once the queue is stopped.
    bool async(Task task);
    // Stops the worker, discarding queued tasks; a running task finishes
    // first. From another thread it returns once the worker has ended; from
    // one of the queue's own tasks it returns at once, and the worker ends
    // when that task has returned.
    bool stop();

    bool isStopped() const;
    // True when called from this queue's worker thread.
    bool isCurrent() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable condition;
        std::deque<Task> tasks; // guarded by mutex
        bool stopped = false;   // guarded by mutex
        bool working = false;   // a worker runs or is being started; guarded by mutex
        std::atomic<std::thread::id> workerId{};
    };

    static void run(const std::shared_ptr<State>& state);

    const std::shared_ptr<State> state_;
    std::mutex joinMutex_; // worker_ (joined by one thread only)
    std::thread worker_;
};
