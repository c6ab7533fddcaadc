#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A serial work queue with one worker thread of its own. Tasks run one at a
// time in the order they were posted; once stopped, a queue never runs again.
//
// A queue may be stopped, and destroyed, by one of its own tasks: the worker
// keeps what it reads alive until it has returned, and a worker that cannot
// be joined by the thread destroying its queue (being that thread) is joined
// by the ThreadJoiner.
class DispatchQueue {
public:
    using Task = std::function<void()>;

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
    };

    static void run(const std::shared_ptr<State>& state);

    const std::shared_ptr<State> state_;
    std::mutex joinMutex_; // worker_ (joined by one thread only)
    std::thread worker_;
    std::thread::id workerId_;
};
