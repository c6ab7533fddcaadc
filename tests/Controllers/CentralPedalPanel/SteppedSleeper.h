#pragma once

// The central panel's waits, stepped by the test.

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace CentralPanelTest {

using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds generous{20000};

// The panel's waits, released by the test: each pause of a worker lasts
// until the test lets one pass go, each debounce wait until the test lets it
// expire (or a newer value interrupts it).
class SteppedSleeper : public CentralPanelSleeper {
public:
    void pause(std::chrono::milliseconds) override
    {
        std::unique_lock lock(mutex);
        ++pauses;
        changed.notify_all();
        changed.wait(lock, [this] { return permits > 0 || released; });
        if (permits > 0)
            --permits;
    }
    void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, std::chrono::milliseconds,
                 const std::function<bool()>& done) override
    {
        {
            std::lock_guard own(mutex);
            ++waits;
            changed.notify_all();
        }
        while (!done()) {
            {
                std::lock_guard own(mutex);
                if (expiries > 0 || released) {
                    expiries -= expiries > 0 ? 1 : 0;
                    return;
                }
            }
            // The caller's condition wakes it at once for a newer value.
            condition.wait_for(lock, 2ms);
        }
    }
    void wake() override
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    // Waits until the worker has paused `count` times in all.
    bool waitPauses(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, generous, [&] { return pauses >= count || released; });
    }
    // Lets the paused worker run one pass and waits until it pauses again.
    bool pass()
    {
        int next = 0;
        {
            std::lock_guard lock(mutex);
            next = pauses + 1;
            ++permits;
            changed.notify_all();
        }
        return waitPauses(next);
    }
    bool waitWaits(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, generous, [&] { return waits >= count; });
    }
    void expire()
    {
        std::lock_guard lock(mutex);
        ++expiries;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int pauses = 0;
    int permits = 0;
    int waits = 0;
    int expiries = 0;
    bool released = false;
};

} // namespace CentralPanelTest
