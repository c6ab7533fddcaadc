#include "DispatchQueue/DispatchQueue.h"
#include "DispatchQueue/GlobalQueue.h"
#include "Timer/Timer.h"
#include "Utils/ThreadPool.h"
#include "Core/TestSupport/ProcessCounts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

class TimerTestAccess {
public:
    // A wake-up that is not a cancel, as the system may deliver spuriously.
    static void spuriousWake(Timer& timer) { timer.condition_.notify_all(); }
    // Waits (within a generous bound) until the timer's worker waits out a delay.
    static bool waitUntilWaiting(Timer& timer)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(timer.mutex_);
                if (timer.waiting_ > 0)
                    return true;
            }
            std::this_thread::yield();
        }
        return false;
    }
};

namespace {
// Waits until the queue has run everything posted before this call.
void drain(DispatchQueue& queue)
{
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
        // Runs on until the stop has begun.
        while (!queue.isStopped())
            std::this_thread::yield();
        longFinished = true;
    });
    for (int i = 0; i < 3; ++i)
        queue.async([&] { ++others; });
    started.get_future().wait();
    EXPECT_TRUE(queue.stop());
    EXPECT_TRUE(longFinished);
    EXPECT_EQ(others, 0);
}

TEST(DispatchQueue, TasksFromManyThreadsNeverOverlapAndKeepPerThreadOrder)
{
    DispatchQueue queue;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                queue.async([&, t, i] {
                    if (running.fetch_add(1) != 0)
                        overlapped = true;
                    seen[t].push_back(i);
                    running.fetch_sub(1);
                });
        });
    }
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
    EXPECT_TRUE(queue.async([] { throw 42; }));
    std::atomic<bool> after = false;
    queue.async([&] { after = true; });
    drain(queue);
    EXPECT_TRUE(after);
}

TEST(DispatchQueue, PedalOperationsQueueRunsWorkOfAnyThreadOneAtATime)
{
    // Shared by the whole process: the test only adds work and waits for it.
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::vector<int> order;
    std::vector<std::thread> posters;
    for (int t = 0; t < 2; ++t)
        posters.emplace_back([&, t] {
            GlobalQueue::pedalInternal.async([&, t] {
                overlapped = overlapped || running.fetch_add(1) != 0;
                order.push_back(t);
                running.fetch_sub(1);
            });
        });
    for (auto& poster : posters)
        poster.join();
    drain(GlobalQueue::pedalInternal);
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_FALSE(GlobalQueue::pedalInternal.isStopped());
}

TEST(DispatchQueue, TaskMayPostToItsOwnQueue)
{
    DispatchQueue queue;
    std::promise<int> result;
    queue.async([&] { queue.async([&] { result.set_value(7); }); });
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(future.get(), 7);
}

TEST(DispatchQueue, TaskMayStopItsOwnQueue)
{
    DispatchQueue queue;
    std::promise<bool> stopped;
    std::atomic<bool> later = false;
    queue.async([&] { stopped.set_value(queue.stop()); });
    queue.async([&] { later = true; });
    auto future = stopped.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(future.get());
    EXPECT_TRUE(queue.stop()); // from here: waits for the worker
    EXPECT_FALSE(later);
    EXPECT_FALSE(queue.async([] {}));
}

using TestSupport::threadCount;

TEST(DispatchQueue, MayBeEndedByTheTaskItIsHandedWhileThePostIsUnderWay)
{
    DC::ThreadJoiner::joinAll();
    // A first thread started and joined: a runtime that adds a helper thread of
    // its own on the first start (ThreadSanitizer does) has it before the count.
    std::thread([] {}).join();
    const auto before = threadCount();
    for (int round = 0; round < 100; ++round) {
        auto queue = std::make_shared<DispatchQueue>();
        auto* raw = queue.get();
        std::promise<void> ended;
        auto future = ended.get_future();
        // The only reference travels with the task: the queue may end before async returns.
        EXPECT_TRUE(raw->async([held = std::move(queue), &ended]() mutable {
            held.reset();
            ended.set_value();
        }));
        future.wait();
    }
    // Every worker ended on its own thread; the joiner has them all.
    DC::ThreadJoiner::joinAll();
    EXPECT_TRUE(TestSupport::threadsComeDownTo(before)) << threadCount() << " threads, " << before << " before";
}

TEST(Semaphore, AcquireForZeroLimit)
{
    Semaphore empty(0);
    EXPECT_FALSE(empty.acquireFor(0ms));
    Semaphore one(1);
    EXPECT_TRUE(one.acquireFor(0ms));
    EXPECT_FALSE(one.acquireFor(0ms));
}

TEST(Semaphore, ReleasesAreCountedAndThirdAcquireWaits)
{
    Semaphore semaphore(0);
    semaphore.release();
    semaphore.release();
    semaphore.acquire();
    semaphore.acquire();
    EXPECT_FALSE(semaphore.acquireFor(50ms)) << "the count is used up";
    std::atomic<bool> third = false;
    std::thread waiter([&] {
        semaphore.acquire();
        third = true;
    });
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
    ASSERT_TRUE(TimerTestAccess::waitUntilWaiting(timer));
    timer.cancel();
    // Delays queue: had the first not been cancelled, it would fire before this one.
    std::promise<void> next;
    timer.start(600, [&] { next.set_value(); });
    ASSERT_EQ(next.get_future().wait_for(10s), std::future_status::ready);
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
    timer.start(300, [&] {
        {
            std::lock_guard lock(m);
            at.push_back(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin));
        }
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
        timer.start(600'000, [&] { fired = true; });
        ASSERT_TRUE(TimerTestAccess::waitUntilWaiting(timer));
    }
    // It did not wait the delay out.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 600s);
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
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(TimerTestAccess::waitUntilWaiting(timer));
        TimerTestAccess::spuriousWake(timer);
    }
    auto future = fired.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_GE(future.get(), 290ms);
    EXPECT_EQ(calls, 1);
}

TEST(DispatchQueue, AnIdleQueueHoldsNoThreadAndItsNextPostRunsOnAnotherWorker)
{
    DC::ThreadJoiner::joinAll();
    std::thread([] {}).join();
    const auto before = threadCount();
    DispatchQueue queue;
    EXPECT_EQ(threadCount(), before) << "a queue nothing was posted to has no worker";
    std::promise<std::thread::id> first;
    ASSERT_TRUE(queue.async([&] { first.set_value(std::this_thread::get_id()); }));
    const auto firstWorker = first.get_future().get();
    // Idle past its linger, the worker ends by itself.
    EXPECT_TRUE(TestSupport::threadsComeDownTo(before)) << threadCount() << " threads, " << before << " before";
    std::promise<bool> second;
    ASSERT_TRUE(queue.async([&] { second.set_value(queue.isCurrent()); }));
    auto result = second.get_future();
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(result.get()) << "the new worker is the queue's own";
    EXPECT_FALSE(queue.isCurrent());
    (void)firstWorker;
    EXPECT_TRUE(queue.stop());
    EXPECT_FALSE(queue.async([] {}));
}
