#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Long enough for any call that must return to do so on a loaded machine.
constexpr auto generous = 5s;
// How long a call that must block is watched before it is taken as blocked.
constexpr auto watch = 100ms;

class LoadingTurns : public testing::Test {
protected:
    void SetUp() override { makeManager(PresetLoadingManager::selectionClaim); }
    void TearDown() override { release(); }

    void makeManager(std::chrono::milliseconds claim)
    {
        release();
        manager = std::make_unique<PresetLoadingManager>(claim);
        a = manager->registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
        b = manager->registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
        c = manager->registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
        manager->start();
    }
    void release()
    {
        if (manager)
            manager->stop(); // releases any call still waiting
        leftovers.clear();
    }

    // Calls the handler's tryLock on a thread of its own.
    std::future<bool> lockAsync(const std::shared_ptr<PresetLoadingHandler>& handler)
    {
        return std::async(std::launch::async, [handler] { return handler->tryLock(); });
    }
    // What tryLock returned; fails the test when it does not return (the call
    // is then released by the manager's stop at the end of the test).
    bool lockResult(std::future<bool>& call)
    {
        if (call.wait_for(generous) != std::future_status::ready) {
            ADD_FAILURE() << "tryLock did not return";
            leftovers.push_back(std::move(call));
            return false;
        }
        return call.get();
    }
    bool stillWaiting(std::future<bool>& call) { return call.wait_for(watch) == std::future_status::timeout; }

    std::unique_ptr<PresetLoadingManager> manager;
    std::shared_ptr<PresetLoadingHandler> a, b, c;
    std::vector<std::future<bool>> leftovers;
};

TEST_F(LoadingTurns, FirstLoaderHasTheTurnUntilItFinishes)
{
    a->notifyStarted();
    b->notifyStarted();
    auto first = lockAsync(a);
    EXPECT_TRUE(lockResult(first));
    auto waiting = lockAsync(b);
    EXPECT_TRUE(stillWaiting(waiting));
    a->notifyFinished();
    EXPECT_TRUE(lockResult(waiting));
    EXPECT_EQ(manager->current(), b->device());
}

TEST_F(LoadingTurns, SelectingAPedalGivesItTheTurnAtOnce)
{
    a->notifyStarted();
    b->notifyStarted();
    manager->setDeviceCurrent(b->device());
    auto selected = lockAsync(b);
    EXPECT_TRUE(lockResult(selected));
    auto waiting = lockAsync(a);
    EXPECT_TRUE(stillWaiting(waiting));
    manager->stop(); // releases every waiter with false
    ASSERT_EQ(waiting.wait_for(generous), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

TEST_F(LoadingTurns, SelectedPedalKeepsItsClaimUntilItStartsLoading)
{
    a->notifyStarted();
    auto first = lockAsync(a);
    ASSERT_TRUE(lockResult(first));
    // The user picks B while A loads and before B has started.
    manager->setDeviceCurrent(b->device());
    auto aNext = lockAsync(a);
    EXPECT_TRUE(stillWaiting(aNext)) << "A's next request waits for the selected pedal";
    EXPECT_EQ(manager->current(), b->device());

    b->notifyStarted();
    auto bFirst = lockAsync(b);
    EXPECT_TRUE(lockResult(bFirst));
    EXPECT_TRUE(stillWaiting(aNext)) << "A waits while B loads";
    b->notifyFinished();
    EXPECT_TRUE(lockResult(aNext));
    EXPECT_EQ(manager->current(), a->device());
}

TEST_F(LoadingTurns, SelectedPedalThatNeverStartsBlocksNobodyForLong)
{
    makeManager(150ms);
    manager->setDeviceCurrent(c->device()); // the user picks a pedal that loads nothing
    a->notifyStarted();
    b->notifyStarted();
    auto first = lockAsync(a);
    EXPECT_TRUE(lockResult(first)) << "the claim ran out";
    // The turn went to the asking loader: the others still take turns.
    EXPECT_EQ(manager->current(), a->device());
    auto waiting = lockAsync(b);
    EXPECT_TRUE(stillWaiting(waiting));
    a->notifyFinished();
    EXPECT_TRUE(lockResult(waiting));
}

TEST_F(LoadingTurns, CurrentThatFinishesAloneLeavesTheTurnEmpty)
{
    a->notifyStarted();
    a->notifyFinished();
    EXPECT_EQ(manager->current(), nullptr);
    b->notifyStarted();
    EXPECT_EQ(manager->current(), b->device());
}

// A pedal let go while another holds the turn (as when the program quits
// while a pedal's answers time out) stops waiting; the others go on.
TEST_F(LoadingTurns, AWithdrawnPedalStopsWaitingAndIsNeverGivenTheTurn)
{
    a->notifyStarted();
    b->notifyStarted();
    auto first = lockAsync(a);
    ASSERT_TRUE(lockResult(first));
    auto waiting = lockAsync(b);
    ASSERT_TRUE(stillWaiting(waiting));
    b->withdraw();
    EXPECT_FALSE(lockResult(waiting));
    EXPECT_TRUE(b->isWithdrawn());
    // Later asks answer at once, even with the turn free.
    a->notifyFinished();
    auto later = lockAsync(b);
    EXPECT_FALSE(lockResult(later));
    EXPECT_NE(manager->current(), b->device());
    // Another pedal still takes its turn.
    c->notifyStarted();
    auto other = lockAsync(c);
    EXPECT_TRUE(lockResult(other));
}

TEST(LoadingManager, StoppedManagerAnswersFalseWithoutWaiting)
{
    PresetLoadingManager manager;
    auto loader = manager.registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
    auto other = manager.registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
    other->notifyStarted(); // holds the turn: a running manager would make `loader` wait
    loader->notifyStarted();
    EXPECT_FALSE(loader->tryLock()); // not started yet
    manager.start();
    EXPECT_TRUE(other->tryLock());
    manager.stop();
    EXPECT_FALSE(loader->tryLock());
    EXPECT_EQ(&PresetLoadingManager::shared(), &PresetLoadingManager::shared());
}

} // namespace
