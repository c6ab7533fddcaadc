#include "NetworkManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace {
// A download-style wait: until done or the manager stops running.
struct Waiter {
    std::condition_variable condition;
    std::mutex mutex;
    bool done = false;
    // Set, under the mutex, when the wait has checked its condition for the
    // first time: from then on it either sees the end or is woken by it.
    std::promise<void> checked;

    std::future<bool> waitOn(NetworkManager& manager)
    {
        return std::async(std::launch::async, [this, &manager] {
            std::unique_lock lock(mutex);
            bool first = true;
            return condition.wait_for(lock, 10s, [&] {
                if (std::exchange(first, false))
                    checked.set_value();
                return done || !manager.running;
            });
        });
    }
};
} // namespace

TEST(NetworkManager, IdsCountFromZeroAndAreNeverReused)
{
    NetworkManager manager;
    Waiter a, b, c;
    EXPECT_EQ(manager.registerCV(&a.condition, &a.mutex), 0);
    EXPECT_EQ(manager.registerCV(&b.condition, &b.mutex), 1);
    manager.removeCV(0);
    manager.removeCV(0);
    manager.removeCV(42);
    EXPECT_EQ(manager.registerCV(&c.condition, &c.mutex), 2);
}

TEST(NetworkManager, StartsRunningAndStopClearsTheFlag)
{
    NetworkManager manager;
    EXPECT_TRUE(manager.running);
    manager.stop();
    EXPECT_FALSE(manager.running);
    manager.start();
    EXPECT_TRUE(manager.running);
}

TEST(NetworkManager, StopWakesEveryRegisteredWait)
{
    NetworkManager manager;
    Waiter first, second;
    const int firstId = manager.registerCV(&first.condition, &first.mutex);
    manager.registerCV(&second.condition, &second.mutex);
    manager.removeCV(firstId);

    auto secondWoken = second.waitOn(manager);
    // The waiter holds its mutex from that check until it blocks.
    ASSERT_EQ(second.checked.get_future().wait_for(10s), std::future_status::ready);
    manager.stop();
    // Without the wake-up the waiter would sit out its whole 10 s and report false.
    ASSERT_EQ(secondWoken.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(secondWoken.get());
}

TEST(NetworkManager, StopRacingManyWaitersLosesNoWakeUp)
{
    for (int round = 0; round < 20; ++round) {
        NetworkManager manager;
        Waiter waiters[4];
        std::future<bool> woken[4];
        for (int i = 0; i < 4; ++i) {
            manager.registerCV(&waiters[i].condition, &waiters[i].mutex);
            woken[i] = waiters[i].waitOn(manager);
        }
        manager.stop();
        for (auto& w : woken) {
            ASSERT_EQ(w.wait_for(5s), std::future_status::ready);
            EXPECT_TRUE(w.get());
        }
    }
}
