#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace PedalSim {

// One worker thread that runs tasks at (or after) their due time, in due-time
// order and, for equal times, in the order they were posted.
class Scheduler {
public:
    using Clock = std::chrono::steady_clock;

    Scheduler();
    ~Scheduler(); // stops: tasks not yet run are dropped
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void post(std::function<void()> task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void stop();
    bool isCurrent() const;
    // How many tasks have run so far.
    std::uint64_t completed() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace PedalSim
