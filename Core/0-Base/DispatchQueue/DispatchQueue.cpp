#include "DispatchQueue/DispatchQueue.h"

#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"

DispatchQueue::DispatchQueue() : state_(std::make_shared<State>())
{
    // Named from the start, so that it never shows the name of the thread that made it.
    worker_ = DC::ThreadFactory::start("dispatch-queue", [state = state_] { run(state); });
    workerId_ = worker_.get_id();
}

DispatchQueue::~DispatchQueue()
{
    stop();
    std::lock_guard lock(joinMutex_);
    // Destroyed by one of its own tasks: the worker cannot join itself.
    if (worker_.joinable())
        DC::ThreadJoiner::adopt(std::move(worker_));
}

bool DispatchQueue::async(Task task)
{
    std::lock_guard lock(state_->mutex);
    if (state_->stopped)
        return false;
    state_->tasks.push_back(std::move(task));
    // Signalled under the lock: the queue cannot end before the post is done with it.
    state_->condition.notify_one();
    return true;
}

bool DispatchQueue::stop()
{
    std::deque<Task> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
        dropped.swap(state_->tasks);
        state_->condition.notify_all();
    }
    // The dropped tasks are let go outside the lock: their captures may post.
    dropped.clear();
    if (isCurrent())
        return true;
    std::lock_guard lock(joinMutex_);
    if (worker_.joinable())
        worker_.join();
    return true;
}

bool DispatchQueue::isStopped() const
{
    std::lock_guard lock(state_->mutex);
    return state_->stopped;
}

bool DispatchQueue::isCurrent() const { return workerId_ == std::this_thread::get_id(); }

void DispatchQueue::run(const std::shared_ptr<State>& state)
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            state->condition.wait(lock, [&] { return state->stopped || !state->tasks.empty(); });
            if (state->stopped)
                return;
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        // A task that throws is dropped; the queue goes on with the next one.
        try {
            task();
        } catch (...) {
            logDroppedException("DispatchQueue task");
        }
    }
}
