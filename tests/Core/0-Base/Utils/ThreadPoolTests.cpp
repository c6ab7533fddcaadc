/*
 * Tests named threads, the pool that lists and stops them, and the hop of work onto the main
 * thread. The pool is a single shared instance, so a test has to leave it empty for the ones after
 * it. A pool thread's body receives its own handle and is expected to return once isRunning turns
 * false; stop asks for that and waits a limited time. Work for the main thread goes into a
 * TestMainQueue and runs only when the test pumps it.
 */
#include "Utils/ThreadPool.h"

#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// An upper limit for waits that should end at once; it is used up only when something hangs, so it
// can be long without slowing a good run.
constexpr int generousMs = 10'000;

// Compares handles, not names, so threads with equal names are told apart.
bool listed(const std::shared_ptr<DC::Thread>& thread)
{
    for (const auto& t : DC::ThreadPool::Instance().getThreads())
        if (t == thread)
            return true;
    return false;
}

} // namespace

TEST(ThreadFactory, KeepsFullNameAndGivesTheSystemTheCutOne)
{
    struct Case {
        std::string name;
        std::string system;
    };
    // Linux keeps 15 bytes of a thread name plus the closing NUL. "DeviceManager:" has 14, so the
    // two bytes of "é" would end at 16 and the whole letter goes.
    const std::vector<Case> cases = {
        {"short", "short"},
        {"exactly15bytes!", "exactly15bytes!"},
        {"MidiDevice::outputQueue(1701)", "MidiDevice::out"},
        // "é" is two bytes; the cut must not split it.
        {"DeviceManager:é12", "DeviceManager:"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string full, system;
        // Each case gets a fresh thread, so the test runner's own name stays as it is. The join
        // comes before full and system are read, so they need no lock.
        std::thread([&] {
            DC::ThreadFactory::setName(c.name);
            full = DC::ThreadFactory::getName();
            char buffer[64] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            system = buffer;
        }).join();
        EXPECT_EQ(full, c.name);
        if (!c.name.empty()) {
            EXPECT_EQ(system, c.system) << c.name;
        }
        EXPECT_EQ(DC::ThreadFactory::systemName(c.name), c.system);
    }
}

TEST(ThreadFactory, NamesOnlyTheCallingThread)
{
    const std::string before = DC::ThreadFactory::getName();
    std::thread([] { DC::ThreadFactory::setName("other"); }).join();
    EXPECT_EQ(DC::ThreadFactory::getName(), before);
}

TEST(ThreadFactory, AnEngineThreadIsListedUntilItsBodyAndWhatItHeldAreGone)
{
    const std::string name = "a-long-engine-t"; // "a-long-engine-thread-name" as the system shows it
    auto listed = [&name] {
        const auto running = DC::ThreadFactory::runningEngineThreads();
        return std::count(running.begin(), running.end(), name);
    };
    const auto before = listed();
    // What the body holds is let go on the thread, while it is still listed.
    struct Held {
        std::function<void()> onGone;
        ~Held()
        {
            if (onGone)
                onGone();
        }
    };
    std::atomic<long> listedWhenLetGo{-1};
    // Held declares a destructor and so has no implicit move: the temporary is copied, and its own
    // end calls onGone here, on the test thread. The engine thread's later call overwrites that
    // first value.
    auto held = std::make_shared<Held>(Held{[&] { listedWhenLetGo = listed(); }});
    std::promise<void> release;
    // The shared pointer is moved into the body so that the test keeps no reference; otherwise
    // Held would not be destroyed with the body on the engine thread.
    std::thread thread =
        DC::ThreadFactory::start("a-long-engine-thread-name", [released = release.get_future().share(),
                                                               held = std::move(held)] { released.wait(); });
    char buffer[64] = {};
    // Read from outside as soon as start returns, so the name must already be set by then.
    pthread_getname_np(thread.native_handle(), buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), name);
    EXPECT_EQ(listed(), before + 1);
    release.set_value();
    thread.join();
    // One more than before: the thread still counted itself while its captures were being
    // destroyed. Only after the join is the count back.
    EXPECT_EQ(listedWhenLetGo, before + 1);
    EXPECT_EQ(listed(), before);
}

TEST(ThreadPool, StopWithNoThreadsHasNothingToWaitFor)
{
    // Fails if an earlier test left a thread in the shared pool.
    ASSERT_TRUE(DC::ThreadPool::Instance().getThreads().empty());
    DC::ThreadPool::Instance().start();
    DC::ThreadPool::Instance().stop();
    EXPECT_TRUE(DC::ThreadPool::Instance().getThreads().empty());
}

TEST(ThreadPool, FinishedThreadLeavesTheListAndIsNamed)
{
    std::string seenName;
    std::atomic<bool> done{false};
    auto thread = DC::ThreadPool::Instance().makeThread("pool-worker", [&](std::shared_ptr<DC::Thread> self) {
        seenName = DC::ThreadFactory::getName();
        EXPECT_TRUE(self->isRunning());
        done = true;
    });
    // Once this wait succeeds the body has ended and the thread is off the list, so seenName can
    // be read.
    ASSERT_TRUE(thread->waitUntilStoped(generousMs));
    EXPECT_TRUE(done);
    EXPECT_FALSE(listed(thread));
    EXPECT_EQ(seenName, "pool-worker");
}

TEST(ThreadPool, StopEndsCooperativeThreadsAndWaitsForThem)
{
    std::atomic<int> ended{0};
    auto body = [&](std::shared_ptr<DC::Thread> self) {
        while (self->isRunning())
            std::this_thread::yield();
        ++ended;
    };
    auto a = DC::ThreadPool::Instance().makeThread("a", body);
    auto b = DC::ThreadPool::Instance().makeThread("b", body);
    // Both bodies spin until stop turns isRunning false. The count is read straight after stop, so
    // reaching 2 shows that stop waited for them and didn't merely signal.
    DC::ThreadPool::Instance().stop();
    EXPECT_EQ(ended.load(), 2);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(listed(a));
    EXPECT_FALSE(listed(b));
}

TEST(ThreadPool, ThreadIgnoringStopDelaysItAndKeepsRunning)
{
    std::promise<void> release;
    auto stubborn = DC::ThreadPool::Instance().makeThread(
        "stubborn", [released = release.get_future().share()](std::shared_ptr<DC::Thread>) { released.wait(); });
    const auto start = std::chrono::steady_clock::now();
    DC::ThreadPool::Instance().stop();
    const auto took = std::chrono::steady_clock::now() - start;
    // Stop gives up after stopWaitMs; the 20 ms are slack for timer rounding. The thread isn't
    // killed and stays listed.
    EXPECT_GE(took, std::chrono::milliseconds(DC::ThreadPool::stopWaitMs - 20));
    EXPECT_TRUE(listed(stubborn));

    // The thread has to end before the test does, or it would still be in the pool for the next
    // one.
    release.set_value();
    ASSERT_TRUE(stubborn->waitUntilStoped(generousMs));
    EXPECT_FALSE(listed(stubborn));
}

TEST(ThreadPool, AThreadThatIsItsOwnLastOwnerIsJoinedByTheJoiner)
{
    std::promise<void> ran;
    auto future = ran.get_future();
    // The handle is let go at once: the worker holds the last reference.
    DC::ThreadPool::Instance().makeThread("alone", [&](std::shared_ptr<DC::Thread>) { ran.set_value(); }).reset();
    // Makes sure the body has run before stop is called; the body also refers to the local
    // promise.
    ASSERT_EQ(future.wait_for(std::chrono::milliseconds(generousMs)), std::future_status::ready);
    DC::ThreadPool::Instance().stop();
    DC::ThreadJoiner::joinAll(); // returns once the worker has ended
    EXPECT_TRUE(DC::ThreadPool::Instance().getThreads().empty());
}

TEST(ThreadFactory, JoiningTheEngineThreadsWaitsForOneThatEndsAfterItsOwnerLetGo)
{
    // Counts by name, so other engine threads that happen to run don't disturb the result.
    auto count = [](const std::vector<std::string>& running) {
        return std::count(running.begin(), running.end(), "let-go");
    };
    std::promise<void> release;
    // The handle is let go at once: the worker ends as its own last owner.
    DC::ThreadPool::Instance()
        .makeThread("let-go",
                    [released = release.get_future().share()](std::shared_ptr<DC::Thread>) { released.wait(); })
        .reset();
    // Still running when the time is up: named among those left.
    EXPECT_EQ(count(DC::ThreadFactory::joinEngineThreads(std::chrono::milliseconds(0))), 1);
    release.set_value();
    EXPECT_EQ(count(DC::ThreadFactory::joinEngineThreads(std::chrono::milliseconds(generousMs))), 0);
}

TEST(MainThreadHop, NeverRunsInlineAndKeepsOrder)
{
    TestMainQueue mainQueue;
    std::vector<int> order;
    performOnMainThread([&] {
        order.push_back(1);
        // Called on the main thread itself: still only queued.
        performOnMainThread([&] { order.push_back(3); });
        order.push_back(2);
    });
    EXPECT_TRUE(order.empty());
    // A pump runs only what was queued when it began. The inner call is queued during the first
    // pump, which therefore returns 1 and leaves 3 for the second.
    EXPECT_EQ(mainQueue.pumpOnce(), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(mainQueue.pumpOnce(), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadHop, OrderFromAnotherThreadIsKept)
{
    TestMainQueue mainQueue;
    std::vector<int> order;
    std::thread([&] {
        for (int i = 0; i < 50; ++i)
            performOnMainThread([&order, i] { order.push_back(i); });
    }).join();
    // The tasks run here, on the pumping thread, so order needs no lock although another thread
    // queued them.
    ASSERT_TRUE(mainQueue.pumpUntil([&] { return order.size() == 50; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(MainThreadHop, ThrowingFunctionDoesNotStopLaterTasks)
{
    TestMainQueue mainQueue;
    bool later = false;
    performOnMainThread([] { throw std::runtime_error("boom"); });
    performOnMainThread([] { throw 42; });
    performOnMainThread([&] { later = true; });
    // One pump has to get through all three tasks, catching the plain int as well as the std
    // exception.
    EXPECT_NO_THROW(mainQueue.pumpOnce());
    EXPECT_TRUE(later);
}

TEST(MainThreadHop, WithoutHookWorkIsDropped)
{
    // Needs the queues of earlier tests to have removed their hook when they were destroyed.
    ASSERT_FALSE(hasMainThreadHook());
    bool ran = false;
    performOnMainThread([&] { ran = true; });
    // The queue is made after the call, to show that work isn't kept for a hook installed later.
    TestMainQueue mainQueue;
    EXPECT_EQ(mainQueue.pumpOnce(), 0);
    EXPECT_FALSE(ran);
}
