#pragma once

#include "PlatformServices.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Stands in for the application's event loop: while it lives, work handed to
// performOnMainThread waits here until the test pumps it on its own thread.
class TestMainQueue {
public:
    TestMainQueue()
    {
        platform_.emplace([this](PlatformServices& services) {
            services.mainThread = [this](std::function<void()> task) {
                {
                    std::lock_guard lock(mutex_);
                    tasks_.push_back(std::move(task));
                }
                condition_.notify_all();
            };
        });
    }

    ~TestMainQueue()
    {
        platform_.reset();
        std::lock_guard lock(mutex_);
        tasks_.clear();
    }

    TestMainQueue(const TestMainQueue&) = delete;
    TestMainQueue& operator=(const TestMainQueue&) = delete;

    // Runs what is queued now (not what those tasks queue); returns how many ran.
    int pumpOnce()
    {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& task : batch)
            task();
        return static_cast<int>(batch.size());
    }

    // Pumps until `done` holds or the limit passes; true when it holds.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(2000))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            pumpOnce();
            if (done())
                return true;
            std::unique_lock lock(mutex_);
            if (std::chrono::steady_clock::now() >= end)
                return false;
            condition_.wait_until(lock, std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)),
                                  [this] { return !tasks_.empty(); });
        }
    }

    std::size_t pending() const
    {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<std::function<void()>> tasks_;
    std::optional<Platform::ScopedServices> platform_;
};
