/*
 * Checks how PresetLoadingManager lets one pedal at a time load its presets. Each registered
 * device gets a handler that reports when loading starts and finishes, and whose tryLock blocks
 * until that device has the turn. The turn moves when its holder finishes or the user selects
 * another pedal. Stopping the manager makes waiting calls return false. Since tryLock can block,
 * the fixture runs it on threads of its own.
 */
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/PresetLoadingManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

class LoadingTurns : public testing::Test {
protected:
    void SetUp() override
    {
        a = manager.registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
        b = manager.registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
        c = manager.registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
        manager.start();
    }
    void TearDown() override
    {
        manager.stop(); // releases any call still waiting
        // A future from std::async waits in its destructor for its call to return, so the list can
        // be cleared only after stop has released those calls.
        leftovers.clear();
    }

    // True when the handler's tryLock returns within `limit` (and what it
    // returned); a call still waiting is handed back through `pending`.
    std::pair<bool, bool> lockWithin(const std::shared_ptr<PresetLoadingHandler>& handler,
                                     std::chrono::milliseconds limit, std::future<bool>* pending = nullptr)
    {
        // The handler is captured by value, which keeps it alive for a call that outlasts this
        // function.
        auto result = std::async(std::launch::async, [handler] { return handler->tryLock(); });
        if (result.wait_for(limit) == std::future_status::ready)
            return {true, result.get()};
        // The future has to be moved somewhere: destroyed here, it would block until the call
        // returned and defeat the time limit.
        if (pending)
            *pending = std::move(result);
        else
            leftovers.push_back(std::move(result));
        return {false, false};
    }

    PresetLoadingManager manager;
    std::shared_ptr<PresetLoadingHandler> a, b, c;
    std::vector<std::future<bool>> leftovers;
};

TEST_F(LoadingTurns, FirstLoaderHasTheTurnUntilItFinishes)
{
    a->notifyStarted();
    b->notifyStarted();
    EXPECT_EQ(lockWithin(a, 100ms), std::make_pair(true, true));
    std::future<bool> waiting;
    // A first value of false means that the call is still waiting, not that tryLock answered
    // false.
    EXPECT_FALSE(lockWithin(b, 80ms, &waiting).first);
    a->notifyFinished();
    ASSERT_EQ(waiting.wait_for(500ms), std::future_status::ready);
    EXPECT_TRUE(waiting.get());
    // Finishing hands the turn straight to the waiting loader rather than just clearing it.
    EXPECT_EQ(manager.current(), b->device());
}

TEST_F(LoadingTurns, SelectingAPedalGivesItTheTurnAtOnce)
{
    a->notifyStarted();
    b->notifyStarted();
    manager.setDeviceCurrent(b->device());
    // The second pedal goes first although the other started loading earlier: selection outranks
    // the order of starting.
    EXPECT_EQ(lockWithin(b, 100ms), std::make_pair(true, true));
    std::future<bool> waiting;
    EXPECT_FALSE(lockWithin(a, 80ms, &waiting).first);
    manager.stop(); // releases every waiter with false
    ASSERT_EQ(waiting.wait_for(500ms), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

TEST_F(LoadingTurns, CurrentThatFinishesAloneLeavesTheTurnEmpty)
{
    a->notifyStarted();
    a->notifyFinished();
    // With no other loader to pass to, the turn stays empty until the next device reports that it
    // has started.
    EXPECT_EQ(manager.current(), nullptr);
    b->notifyStarted();
    EXPECT_EQ(manager.current(), b->device());
}

TEST_F(LoadingTurns, SelectedPedalThatIsNotLoadingBlocksNobody)
{
    manager.setDeviceCurrent(c->device()); // the user picks a pedal that loads nothing
    a->notifyStarted();
    b->notifyStarted();
    // The selected pedal never reported a start, so it has nothing to finish and would hold up the
    // others for good if they waited for it.
    EXPECT_EQ(lockWithin(a, 200ms), std::make_pair(true, true));
    // The turn went to the asking loader: the others still take turns.
    EXPECT_EQ(manager.current(), a->device());
    std::future<bool> waiting;
    EXPECT_FALSE(lockWithin(b, 80ms, &waiting).first);
    a->notifyFinished();
    ASSERT_EQ(waiting.wait_for(500ms), std::future_status::ready);
    EXPECT_TRUE(waiting.get());
}

TEST(LoadingManager, StoppedManagerAnswersFalseAtOnce)
{
    PresetLoadingManager manager;
    auto handler = manager.registerDevice(std::make_shared<MidiDevice>(nullptr, nullptr));
    handler->notifyStarted();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(handler->tryLock());
    manager.start();
    // The start reported while the manager was stopped still counts, so no second notification is
    // needed.
    EXPECT_TRUE(handler->tryLock());
    manager.stop();
    EXPECT_FALSE(handler->tryLock());
    // One limit covers all three calls, which shows that neither refusal came from a wait timing
    // out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(&PresetLoadingManager::shared(), &PresetLoadingManager::shared());
}

} // namespace
