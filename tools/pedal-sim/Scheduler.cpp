#include "Scheduler.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <vector>

namespace PedalSim {

struct Scheduler::State {
    struct Item {
        Clock::time_point due;
        std::uint64_t sequence;
        std::function<void()> task;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const
        {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::priority_queue<Item, std::vector<Item>, Later> items;
    std::uint64_t nextSequence = 0;
    bool stopping = false;
    std::uint64_t completed = 0;

    void run()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (items.empty()) {
                wake.wait(lock);
                continue;
            }
            const auto due = items.top().due;
            if (Clock::now() < due) {
                wake.wait_until(lock, due);
                continue;
            }
            auto task = std::move(const_cast<Item&>(items.top()).task);
            items.pop();
            lock.unlock();
            try {
                task();
            } catch (...) {
            }
            task = nullptr;
            lock.lock();
            ++completed;
        }
        decltype(items) dropped;
        std::swap(dropped, items);
        lock.unlock();
    }
};

// The thread keeps the state alive, so a task may drop the scheduler's last owner.
Scheduler::Scheduler() : state_(std::make_shared<State>()), thread_([state = state_] { state->run(); }) {}

Scheduler::~Scheduler() { stop(); }

void Scheduler::post(std::function<void()> task, std::chrono::milliseconds delay)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping)
            return;
        state_->items.push(State::Item{Clock::now() + delay, state_->nextSequence++, std::move(task)});
    }
    state_->wake.notify_one();
}

void Scheduler::stop()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (!thread_.joinable())
        return;
    if (isCurrent())
        thread_.detach();
    else
        thread_.join();
}

std::uint64_t Scheduler::completed() const
{
    std::lock_guard lock(state_->mutex);
    return state_->completed;
}

bool Scheduler::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

} // namespace PedalSim
