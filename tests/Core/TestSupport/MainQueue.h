#pragma once

#include "PlatformServices.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Stands in for the application's event loop: while it lives, work handed to
// performOnMainThread waits here until the test pumps it on its own thread.
class TestMainQueue {
public:
    TestMainQueue()
    {
        // A thread that took the hook before the queue ended may still post:
        // the hook holds the queue's state, so that post lands in a queue
        // nobody pumps instead of in freed memory.
        platform_.emplace([state = state_](PlatformServices& services) {
            services.mainThread = [state](std::function<void()> task) {
                {
                    std::lock_guard lock(state->mutex);
                    state->tasks.push_back(std::move(task));
                }
                state->condition.notify_all();
            };
        });
    }

    ~TestMainQueue()
    {
        platform_.reset();
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(state_->mutex);
            dropped.swap(state_->tasks);
        }
    }

    TestMainQueue(const TestMainQueue&) = delete;
    TestMainQueue& operator=(const TestMainQueue&) = delete;

    // Runs what is queued now (not what those tasks queue); returns how many ran.
    int pumpOnce()
    {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(state_->mutex);
            batch.swap(state_->tasks);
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
            std::unique_lock lock(state_->mutex);
            if (std::chrono::steady_clock::now() >= end)
                return false;
            state_->condition.wait_until(
                lock, std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)),
                [this] { return !state_->tasks.empty(); });
        }
    }

    std::size_t pending() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->tasks.size();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable condition;
        std::deque<std::function<void()>> tasks;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::optional<Platform::ScopedServices> platform_;
};
