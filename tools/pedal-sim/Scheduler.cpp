/*
 * Runs posted tasks one at a time on a worker thread that sleeps until the earliest is due. Queue,
 * stop flag and counter sit in a state shared with the thread, under one mutex that is released
 * while a task runs. post adds an item and wakes the thread; stop raises the flag, wakes it and
 * joins it, or parks it when called from a task.
 */
#include "Scheduler.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <iostream>
#include <mutex>
#include <queue>
#include <vector>

namespace PedalSim {
namespace {

// A scheduler stopped by one of its own tasks cannot join its thread; the
// thread is handed here and joined from another thread: at the next stop of
// any scheduler, or when the process ends.
class Reaper {
public:
    ~Reaper() { joinFinished(); }

    void adopt(std::thread thread)
    {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::move(thread));
    }
    void joinFinished()
    {
        // Finished threads are moved out first and joined without the lock: one may still be in a
        // task that stops another scheduler and so needs this same lock.
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            auto self = std::this_thread::get_id();
            for (auto it = threads_.begin(); it != threads_.end();) {
                if (it->get_id() == self) {
                    ++it;
                    continue;
                }
                threads.push_back(std::move(*it));
                it = threads_.erase(it);
            }
        }
        for (auto& thread : threads)
            thread.join();
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

Reaper& reaper()
{
    // The Scheduler constructor calls this too, so the instance exists before any scheduler is
    // complete and outlives schedulers with static storage.
    static Reaper instance;
    return instance;
}

} // namespace

struct Scheduler::State {
    struct Item {
        Clock::time_point due;
        std::uint64_t sequence;
        std::function<void()> task;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const
        {
            // The queue puts its largest element on top, so "later" counts as smaller: of two
            // items due together, sequence 4 runs before sequence 5.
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
            // top gives only const access. Moving the task out does not disturb the order, which
            // depends on due and sequence alone.
            auto task = std::move(const_cast<Item&>(items.top()).task);
            items.pop();
            lock.unlock();
            try {
                task();
            } catch (const std::exception& e) {
                std::cerr << "pedal-sim: a scheduled task failed: " << e.what() << "\n";
            } catch (...) {
                std::cerr << "pedal-sim: a scheduled task failed\n";
            }
            // Destroys what the task captured before the lock is taken again, since such a
            // destructor may call post or stop.
            task = nullptr;
            lock.lock();
            ++completed;
        }
        // Tasks left over are likewise destroyed outside the lock.
        decltype(items) dropped;
        std::swap(dropped, items);
        lock.unlock();
    }
};

// The thread keeps the state alive, so a task may drop the scheduler's last owner.
Scheduler::Scheduler() : state_(std::make_shared<State>()), thread_([state = state_] { state->run(); }) { reaper(); }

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
    if (isCurrent()) {
        reaper().adopt(std::move(thread_));
        return;
    }
    thread_.join();
    reaper().joinFinished();
}

std::uint64_t Scheduler::completed() const
{
    std::lock_guard lock(state_->mutex);
    return state_->completed;
}

bool Scheduler::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

} // namespace PedalSim
