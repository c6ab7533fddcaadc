/*
 * Checks that TimedMutex gives up on time, wakes a waiter on release, passes on the holder's
 * writes and may be destroyed right after it changes hands. The 60 second waits only bound a hang.
 */
#include "Utils/TimedMutex.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(TimedMutex, TimedLockGivesUpWhileHeldAndSucceedsOnceReleased)
{
    TimedMutex mutex;
    mutex.lock();
    EXPECT_FALSE(mutex.try_lock());
    EXPECT_FALSE(mutex.try_lock_for(20ms));
    // A deadline already reached must fail at once, without blocking.
    EXPECT_FALSE(mutex.try_lock_until(std::chrono::steady_clock::now()));

    std::promise<void> waiting;
    auto taken = std::async(std::launch::async, [&] {
        waiting.set_value();
        return mutex.try_lock_for(60s);
    });
    // The waiter signals just before it tries the lock, so the unlock may come slightly earlier or
    // later; both orders must succeed.
    waiting.get_future().wait();
    mutex.unlock();
    ASSERT_EQ(taken.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(taken.get()) << "a release wakes a timed waiter";
    EXPECT_FALSE(mutex.try_lock()) << "the waiter holds it now";
    mutex.unlock();
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

TEST(TimedMutex, LockWaitsForTheHolderAndGuardsWork)
{
    TimedMutex mutex;
    int shared = 0;
    std::unique_lock held(mutex);
    auto other = std::async(std::launch::async, [&] {
        std::lock_guard guard(mutex);
        return shared;
    });
    shared = 7;
    held.unlock();
    ASSERT_EQ(other.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(other.get(), 7) << "the second locker saw the holder's write";
}

TEST(TimedMutex, MayBeDestroyedByTheThreadThatTakesItFromAnUnlock)
{
    for (int round = 0; round < 200; ++round) {
        auto mutex = std::make_unique<TimedMutex>();
        mutex->lock();
        std::thread waiter([&] {
            mutex->lock();
            mutex->unlock();
            mutex.reset();
        });
        // As soon as this lets the waiter in, the waiter may delete the mutex, so unlock must not
        // touch it afterwards.
        mutex->unlock();
        waiter.join();
        ASSERT_EQ(mutex, nullptr);
    }
}

} // namespace
