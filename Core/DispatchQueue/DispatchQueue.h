#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A serial work queue with one worker thread of its own. Tasks run one at a
// time in the order they were posted; once stopped, a queue never runs again.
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
    // Stops the worker, discarding queued tasks; a running task finishes first.
    // Must not be called from the queue's own worker.
    bool stop();

    bool isStopped() const;
    // True when called from this queue's worker thread.
    bool isCurrent() const;

private:
    void run();

    std::deque<Task> tasks_;
    bool stopped_ = false;
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable condition_;
};
