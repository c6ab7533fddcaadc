#include "DispatchQueue/DispatchQueue.h"

#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"

DispatchQueue::DispatchQueue() : state_(std::make_shared<State>()) {}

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
    bool start = false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopped)
            return false;
        state_->tasks.push_back(std::move(task));
        start = !state_->working;
        state_->working = true;
        // Signalled under the lock: the queue cannot end before the post is done with it.
        state_->condition.notify_one();
    }
    if (!start)
        return true;
    std::lock_guard join(joinMutex_);
    // The worker before, if any, has left its loop (it cleared `working`):
    // it is joined before another takes its place.
    if (worker_.joinable())
        worker_.join();
    {
        std::lock_guard lock(state_->mutex);
        // Stopped meanwhile: the task was dropped with the others.
        if (state_->stopped) {
            state_->working = false;
            return true;
        }
    }
    // Named from the start, so that it never shows the name of the thread that made it.
    worker_ = DC::ThreadFactory::start("dispatch-queue", [state = state_] { run(state); });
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

bool DispatchQueue::isCurrent() const { return state_->workerId.load() == std::this_thread::get_id(); }

void DispatchQueue::run(const std::shared_ptr<State>& state)
{
    state->workerId = std::this_thread::get_id();
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            const bool woken =
                state->condition.wait_for(lock, idleLinger, [&] { return state->stopped || !state->tasks.empty(); });
            if (!woken || state->stopped) {
                // Idle for a while, or stopped: the next post starts another worker.
                state->working = false;
                state->workerId = std::thread::id{};
                return;
            }
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        // A task that throws is dropped; the queue goes on with the next one.
        try {
            task();
        } catch (...) {
            logDroppedException("DispatchQueue task");
        }
        // Let go before the next wait: its captures may post to this queue.
        task = nullptr;
    }
}
