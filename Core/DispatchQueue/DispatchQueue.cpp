#include "DispatchQueue/DispatchQueue.h"

DispatchQueue::DispatchQueue()
{
    // Started only once every member exists: the worker locks and waits on them at once.
    worker_ = std::thread([this] { run(); });
}

DispatchQueue::~DispatchQueue() { stop(); }

bool DispatchQueue::async(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return false;
        tasks_.push_back(std::move(task));
    }
    condition_.notify_one();
    return true;
}

bool DispatchQueue::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    condition_.notify_all();
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
    std::lock_guard lock(mutex_);
    tasks_.clear();
    return stopped_;
}

bool DispatchQueue::isStopped() const
{
    std::lock_guard lock(mutex_);
    return stopped_;
}

bool DispatchQueue::isCurrent() const { return worker_.get_id() == std::this_thread::get_id(); }

void DispatchQueue::run()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            condition_.wait(lock, [this] { return stopped_ || !tasks_.empty(); });
            if (stopped_)
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // A task that throws is dropped; the queue goes on with the next one.
        try {
            task();
        } catch (...) {
        }
    }
}
