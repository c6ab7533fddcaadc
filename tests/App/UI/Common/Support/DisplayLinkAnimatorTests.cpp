/*
 * Exercises a display link that stores actions by key, and whose frame passes queue those actions
 * for the main thread. Most tests drive it with a hand-stepped clock, so ticking and running the
 * queue are separate steps and their order can be checked. The last two use a real clock thread,
 * first with Qt's event loop and then with a queue owned by the test. Starting the animator again
 * replaces the clock and drops the stored actions together with the calls still queued.
 */
#include "UI/Common/Support/DisplayLinkAnimator.h"

#include "App/UI/GuiApplicationScope.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A frame clock the test steps: each tick is one frame pass.
class ManualFrameClock : public FrameClock {
public:
    // Keeps the pass without running it; nothing happens until the test calls tick().
    bool start(FramePass framePass) override
    {
        pass = std::move(framePass);
        return true;
    }
    void stop() override { pass = nullptr; }
    void setWanted(bool isWanted) override { wanted.push_back(isWanted); }
    void tick()
    {
        // The pass is empty before start and after stop, and calling an empty std::function would
        // throw.
        if (pass)
            pass();
    }

    // What the link told the clock, in order.
    std::vector<bool> wanted;

private:
    FramePass pass;
};

// An application with the main-thread hop installed, and a display link on a
// manual clock.
class DisplayLinkTest : public ::testing::Test {
protected:
    DisplayLinkTest()
    {
        platform.emplace([](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); });
    }
    // Ends the scoped services while the animator and the application still exist, since members
    // are destroyed after this body.
    ~DisplayLinkTest() override { platform.reset(); }

    // Hands the clock to the animator and keeps a plain reference for stepping it. The animator is
    // the owner, so the reference must not be used once another start has replaced that clock.
    ManualFrameClock& start()
    {
        auto made = std::make_unique<ManualFrameClock>();
        ManualFrameClock& clock = *made;
        animator.start(std::move(made));
        return clock;
    }
    // Runs every call the frames have queued for the main thread.
    static void runQueuedCalls() { QCoreApplication::sendPostedEvents(); }

    // Declared first, so the application is built before the animator and outlives it.
    GuiApplicationScope application;
    DisplayLinkAnimator animator;

private:
    std::optional<Platform::ScopedServices> platform;
};

} // namespace

TEST_F(DisplayLinkTest, ActionsRunOncePerFrameOnlyWhileRegisteredOnTheRunningLink)
{
    int early = 0, first = 0, second = 0;
    animator.addAction(QStringLiteral("viewPortUpdate"), [&] { ++early; });
    ManualFrameClock& clock = start();
    clock.tick();
    runQueuedCalls();
    EXPECT_EQ(early, 0) << "added before start";

    animator.addAction(QStringLiteral("viewPortUpdate"), [&] { ++first; });
    // The same key replaces the earlier action, so the two ticks below queue two calls of the
    // second and none of the first.
    animator.addAction(QStringLiteral("viewPortUpdate"), [&] { ++second; });
    clock.tick();
    clock.tick();
    EXPECT_EQ(second, 0) << "never run on the frame thread's call itself";
    runQueuedCalls();
    EXPECT_EQ(first, 0) << "replaced by the second";
    EXPECT_EQ(second, 2);

    animator.removeAction(QStringLiteral("viewPortUpdate"));
    // Removing a key that was never added must be harmless.
    animator.removeAction(QStringLiteral("unknown"));
    clock.tick();
    runQueuedCalls();
    EXPECT_EQ(second, 2);
}

TEST_F(DisplayLinkTest, ASecondStartForgetsEverythingOfTheFirst)
{
    int old = 0, added = 0;
    ManualFrameClock& firstClock = start();
    animator.addAction(QStringLiteral("SelectPedalCalculation"), [&] { ++old; });
    firstClock.tick(); // queued, not yet run

    // The call queued by the first clock is still waiting here. The new start must cancel it as
    // well as empty the table, otherwise old would become 1 when the queue runs.
    ManualFrameClock& secondClock = start();
    secondClock.tick();
    runQueuedCalls();
    EXPECT_EQ(old, 0);

    animator.addAction(QStringLiteral("SelectPedalCalculation"), [&] { ++added; });
    secondClock.tick();
    runQueuedCalls();
    EXPECT_EQ(added, 1);
}

TEST_F(DisplayLinkTest, AnActionRemovingItsOwnKeyRunsWhatWasQueuedThenStops)
{
    ManualFrameClock& clock = start();
    int runs = 0;
    // The action erases its own entry while it is running, so the call being run must not depend
    // on the table keeping that entry. Unlike a new start, removal leaves queued calls alone: two
    // ticks before the queue runs give two runs, and the third tick adds none.
    animator.addAction(QStringLiteral("ScrollPedalCalculation"), [&] {
        ++runs;
        animator.removeAction(QStringLiteral("ScrollPedalCalculation"));
    });
    clock.tick();
    clock.tick();
    runQueuedCalls();
    EXPECT_EQ(runs, 2) << "the second frame's call was already queued";
    clock.tick();
    runQueuedCalls();
    EXPECT_EQ(runs, 2);
}

TEST_F(DisplayLinkTest, TheClockRestsWhileNoActionIsStored)
{
    ManualFrameClock& clock = start();
    EXPECT_EQ(clock.wanted, std::vector<bool>{false}) << "the table starts empty";
    animator.addAction(QStringLiteral("viewPortUpdate"), [] {});
    animator.addAction(QStringLiteral("ScrollPedalCalculation"), [] {});
    animator.removeAction(QStringLiteral("viewPortUpdate"));
    // Removing one of two actions must not put the clock to rest; that happens when the last one
    // goes.
    EXPECT_EQ(clock.wanted.back(), true) << "one action is left";
    animator.removeAction(QStringLiteral("ScrollPedalCalculation"));
    EXPECT_EQ(clock.wanted.back(), false);
    animator.addAction(QStringLiteral("viewPortUpdate"), [] {});
    EXPECT_EQ(clock.wanted.back(), true);
}

TEST_F(DisplayLinkTest, AnEntryKeepsItsTargetAlive)
{
    struct Camera {
        int frames = 0;
        void update() { ++frames; }
    };
    ManualFrameClock& clock = start();
    auto camera = std::make_shared<Camera>();
    const std::weak_ptr<Camera> watch = camera;
    // Moves in the sole strong reference, leaving the weak one to show whether the entry still
    // owns the camera.
    animator.addAction(std::move(camera), &Camera::update, QStringLiteral("viewPortUpdate"));
    ASSERT_FALSE(watch.expired());
    clock.tick();
    runQueuedCalls();
    EXPECT_EQ(watch.lock()->frames, 1);
    animator.removeAction(QStringLiteral("viewPortUpdate"));
    // The queued call has already run, so no pending copy can keep the camera alive after the
    // entry is removed.
    EXPECT_TRUE(watch.expired());
}

TEST_F(DisplayLinkTest, TheScreenClockTicksOnItsOwnThreadAndActionsRunOnTheMainThread)
{
    // NaN compares false with everything, so a plain "not above zero" test written as rate <= 0
    // would let it through.
    for (const double unknown : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(ScreenFrameClock(unknown).framesPerSecond(), ScreenFrameClock::fallbackFramesPerSecond);

    animator.start(std::make_unique<ScreenFrameClock>(240));
    int frames = 0;
    bool onMainThread = true;
    animator.addAction(QStringLiteral("viewPortUpdate"), [&] {
        // The && makes a failure stick: one call on the wrong thread leaves the flag false
        // whatever later calls do.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        ++frames;
    });
    QElapsedTimer bound;
    bound.start();
    while (frames < 3 && bound.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_GE(frames, 3);
    EXPECT_TRUE(onMainThread);
    // Restarting ends the running thread before anything of the old link goes.
    animator.start(std::make_unique<ManualFrameClock>());
}

TEST_F(DisplayLinkTest, TheTableChangesSafelyWhileTheFrameThreadReadsIt)
{
    // A main thread of the test's own: the hop queues here and the test runs the queue.
    struct Queue {
        std::mutex mutex;
        std::condition_variable filled;
        std::deque<std::function<void()>> tasks;
    };
    // Shared ownership lets the hook and its copies keep the queue alive independently of this
    // local pointer.
    auto queue = std::make_shared<Queue>();
    Platform::ScopedServices hop([queue](PlatformServices& services) {
        services.mainThread = [queue](std::function<void()> task) {
            std::lock_guard lock(queue->mutex);
            queue->tasks.push_back(std::move(task));
            queue->filled.notify_one();
        };
    });
    // Waits up to 30 seconds for one task and runs it on the test's thread; false means that none
    // arrived. The lock is released before the task runs, so the frame thread can go on queuing
    // meanwhile.
    const auto runNext = [&] {
        std::unique_lock lock(queue->mutex);
        if (!queue->filled.wait_for(lock, std::chrono::seconds(30), [&] { return !queue->tasks.empty(); }))
            return false;
        auto task = std::move(queue->tasks.front());
        queue->tasks.pop_front();
        lock.unlock();
        task();
        return true;
    };

    animator.start(std::make_unique<ScreenFrameClock>(1000));
    int kept = 0;
    animator.addAction(QStringLiteral("viewPortUpdate"), [&] { ++kept; });
    // Keys come and go between frames while the frame thread copies the table.
    for (int round = 0; kept < 20 && round < 100000; ++round) {
        // Seven keys against an alternating add and remove make each key change sides:
        // calculation1 is added in round 1, removed in round 8 and added again in round 15.
        const QString key = QStringLiteral("calculation%1").arg(round % 7);
        if (round % 2)
            animator.addAction(key, [] {});
        else
            animator.removeAction(key);
        // Running one task per round ties the table changes to the pace of the frames instead of
        // letting the loop spin ahead.
        if (!runNext())
            break;
    }
    EXPECT_GE(kept, 20);
    // Ends the frame thread before the queue's owner goes.
    animator.start(std::make_unique<ManualFrameClock>());
    std::lock_guard lock(queue->mutex);
    // Calls left over from the ended link are discarded without being run.
    queue->tasks.clear();
}
