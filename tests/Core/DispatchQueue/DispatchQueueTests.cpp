/*
 * Checks the threading tools: a queue that runs posted functions one at a time, a counting
 * semaphore, and a timer that runs its functions on a thread of its own. Work is posted from the
 * test thread or from several others, and results come back through promises and atomics. The
 * timer tests measure elapsed time against lower bounds slightly under the nominal delay, so that
 * clock rounding does not fail them.
 */
#include "DispatchQueue/DispatchQueue.h"
#include "Timer/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

class TimerTestAccess {
public:
    // A wake-up that is not a cancel, as the system may deliver spuriously.
    static void spuriousWake(Timer& timer) { timer.condition_.notify_all(); }
};

namespace {
// Waits until the queue has run everything posted before this call.
void drain(DispatchQueue& queue)
{
    // Tasks run in posting order, so once this one has run, everything posted earlier has too. A
    // failed assertion here leaves only this helper, not the calling test.
    std::promise<void> done;
    ASSERT_TRUE(queue.async([&] { done.set_value(); }));
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
}
} // namespace

TEST(DispatchQueue, StoppedQueueRefusesWork)
{
    DispatchQueue queue;
    std::atomic<int> ran = 0;
    EXPECT_TRUE(queue.async([&] { ++ran; }));
    drain(queue);
    EXPECT_TRUE(queue.stop());
    EXPECT_FALSE(queue.async([&] { ++ran; }));
    // Stopping twice is allowed and again reports success. The count of one below shows that the
    // refused task never ran.
    EXPECT_TRUE(queue.stop());
    EXPECT_EQ(ran, 1);
}

TEST(DispatchQueue, StopLetsRunningTaskFinishAndDropsTheRest)
{
    DispatchQueue queue;
    std::promise<void> started;
    std::atomic<bool> longFinished = false;
    std::atomic<int> others = 0;
    queue.async([&] {
        started.set_value();
        std::this_thread::sleep_for(200ms);
        longFinished = true;
    });
    for (int i = 0; i < 3; ++i)
        queue.async([&] { ++others; });
    // Without this wait, stop could come before the first task had begun and drop it along with
    // the others.
    started.get_future().wait();
    EXPECT_TRUE(queue.stop());
    // Read right after stop returns, so stop must have waited out the 200 ms task.
    EXPECT_TRUE(longFinished);
    EXPECT_EQ(others, 0);
}

TEST(DispatchQueue, TasksFromManyThreadsNeverOverlapAndKeepPerThreadOrder)
{
    DispatchQueue queue;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    // One list per posting thread, written without a lock: this relies on the queue never running
    // two tasks at once.
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                queue.async([&, t, i] {
                    // fetch_add returns the value before the addition, so anything but zero means
                    // that another task is inside at the same moment.
                    if (running.fetch_add(1) != 0)
                        overlapped = true;
                    seen[t].push_back(i);
                    running.fetch_sub(1);
                });
        });
    }
    // All 800 tasks must be posted before drain adds its own, or it could finish ahead of some of
    // them.
    for (auto& p : posters)
        p.join();
    drain(queue);
    EXPECT_FALSE(overlapped);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), 200u);
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(list[i], i);
    }
}

TEST(DispatchQueue, ThrowingTaskIsDroppedAndQueueGoesOn)
{
    DispatchQueue queue;
    EXPECT_TRUE(queue.async([] { throw std::runtime_error("boom"); }));
    // An int is not a std::exception, so the queue has to survive values of any type being thrown.
    EXPECT_TRUE(queue.async([] { throw 42; }));
    std::atomic<bool> after = false;
    queue.async([&] { after = true; });
    drain(queue);
    EXPECT_TRUE(after);
}

TEST(DispatchQueue, TaskMayPostToItsOwnQueue)
{
    DispatchQueue queue;
    std::promise<int> result;
    // The inner post happens on the queue's own thread, which would hang if async waited for its
    // task to run.
    queue.async([&] { queue.async([&] { result.set_value(7); }); });
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(future.get(), 7);
}

TEST(Semaphore, AcquireForZeroLimit)
{
    Semaphore empty(0);
    // A zero limit makes this a plain try: it takes a permit that is there and otherwise fails
    // without waiting.
    EXPECT_FALSE(empty.acquireFor(0ms));
    Semaphore one(1);
    EXPECT_TRUE(one.acquireFor(0ms));
    EXPECT_FALSE(one.acquireFor(0ms));
}

TEST(Semaphore, ReleasesAreCountedAndThirdAcquireWaits)
{
    Semaphore semaphore(0);
    // Both releases come before any acquire and are stored, so the next two acquires pass at once
    // and only a third has to wait.
    semaphore.release();
    semaphore.release();
    semaphore.acquire();
    semaphore.acquire();
    std::atomic<bool> third = false;
    std::thread waiter([&] {
        semaphore.acquire();
        third = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(third);
    semaphore.release();
    waiter.join();
    EXPECT_TRUE(third);
}

TEST(Semaphore, AcquireForTimesOutWhenNothingIsReleased)
{
    Semaphore semaphore(0);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore.acquireFor(150ms));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 140ms);
}

TEST(Timer, CancelledTimerNeverFires)
{
    Timer timer;
    std::atomic<int> calls = 0;
    timer.start(500, [&] { ++calls; });
    std::this_thread::sleep_for(100ms);
    timer.cancel();
    // Together the sleeps reach about 700 ms, well past the 500 ms at which the timer would have
    // fired.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(calls, 0);
}

TEST(Timer, TwoStartsFireOneAfterTheOther)
{
    Timer timer;
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::chrono::milliseconds> at;
    std::mutex m;
    std::promise<void> second;
    timer.start(300, [&] {
        std::lock_guard lock(m);
        at.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin));
    });
    // The second delay starts counting only after the first has fired, so it is due at about 600
    // ms rather than 300.
    timer.start(300, [&] {
        {
            std::lock_guard lock(m);
            at.push_back(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin));
        }
        // Signalled after the lock is released, so the test thread can take the mutex as soon as
        // it wakes.
        second.set_value();
    });
    ASSERT_EQ(second.get_future().wait_for(5s), std::future_status::ready);
    std::lock_guard lock(m);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_GE(at[0], 290ms);
    EXPECT_GE(at[1], 590ms);
}

TEST(Timer, CancelWithNothingWaitingDoesNotAffectLaterStart)
{
    Timer timer;
    // A cancel is not remembered: with nothing waiting it has no effect on the start that follows.
    timer.cancel();
    std::promise<void> fired;
    timer.start(100, [&] { fired.set_value(); });
    EXPECT_EQ(fired.get_future().wait_for(5s), std::future_status::ready);
}

TEST(Timer, ZeroOrNegativeDelayFiresAtOnceOnTheTimerThread)
{
    Timer timer;
    for (int delay : {0, -5}) {
        std::promise<std::thread::id> fired;
        timer.start(delay, [&] { fired.set_value(std::this_thread::get_id()); });
        auto future = fired.get_future();
        ASSERT_EQ(future.wait_for(1s), std::future_status::ready);
        EXPECT_NE(future.get(), std::this_thread::get_id());
    }
}

TEST(Timer, FunctionMayRestartItsOwnTimer)
{
    Timer timer;
    std::promise<void> second;
    // Both calls run on the timer's thread from inside its function, so the timer must not hold
    // its lock while calling it, or they would deadlock.
    timer.start(10, [&] {
        timer.cancel();
        timer.start(10, [&] { second.set_value(); });
    });
    EXPECT_EQ(second.get_future().wait_for(5s), std::future_status::ready);
}

TEST(Timer, DestroyingAWaitingTimerReturnsPromptly)
{
    std::atomic<bool> fired = false;
    const auto begin = std::chrono::steady_clock::now();
    {
        Timer timer;
        timer.start(5000, [&] { fired = true; });
        std::this_thread::sleep_for(50ms);
    }
    // The destructor has to wake the waiting thread; otherwise leaving the block would take the
    // full 5 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    EXPECT_FALSE(fired);
}

TEST(Timer, SurvivesSpuriousWakeUps)
{
    Timer timer;
    std::atomic<int> calls = 0;
    const auto begin = std::chrono::steady_clock::now();
    std::promise<std::chrono::steady_clock::duration> fired;
    timer.start(300, [&] {
        ++calls;
        fired.set_value(std::chrono::steady_clock::now() - begin);
    });
    // The five wake-ups fall within about the first 150 ms, while the timer is still waiting. Each
    // must send it back to wait for the rest of its 300 ms, not fire it early.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(30ms);
        TimerTestAccess::spuriousWake(timer);
    }
    auto future = fired.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_GE(future.get(), 290ms);
    EXPECT_EQ(calls, 1);
}
