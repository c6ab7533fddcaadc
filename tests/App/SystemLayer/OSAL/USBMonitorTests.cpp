#include "SystemLayer/OSAL/USBMonitor.h"
#include "PlatformServices.h"
#include "SystemLayer/PlatformSetup.h"

#include "MidiLogger/MidiLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Rounds of device events scripted by the test; each round is delivered by one
// handleEvents call, as libusb delivers what arrived during one wait.
struct FakeSourceState {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<int> rounds;
    bool interrupted = false;
    bool open = false;
    bool failOpen = false;
    bool failHandling = false;
    bool waiting = false;
    int roundsHandled = 0;
    int handleCalls = 0;
    int interrupts = 0;
    std::chrono::milliseconds longestWait{0};
    int opens = 0;
    int closes = 0;
};

class FakeSource final : public HotplugSource {
public:
    explicit FakeSource(std::shared_ptr<FakeSourceState> state) : state_(std::move(state)) {}

    bool open(DeviceEvent onDeviceEvent, std::string& reason) override
    {
        std::lock_guard guard(state_->lock);
        ++state_->opens;
        if (state_->failOpen) {
            reason = "no USB here";
            return false;
        }
        onDeviceEvent_ = std::move(onDeviceEvent);
        state_->open = true;
        return true;
    }

    bool handleEvents(std::chrono::milliseconds timeout) override
    {
        int events = 0;
        {
            std::unique_lock guard(state_->lock);
            ++state_->handleCalls;
            state_->longestWait = std::max(state_->longestWait, timeout);
            // Being called again means the monitor is done with the previous round.
            if (delivered_) {
                delivered_ = false;
                ++state_->roundsHandled;
                state_->changed.notify_all();
            }
            state_->waiting = true;
            state_->changed.notify_all();
            state_->changed.wait_for(
                guard, timeout, [&] { return !state_->rounds.empty() || state_->interrupted || state_->failHandling; });
            state_->waiting = false;
            if (state_->failHandling)
                return false;
            state_->interrupted = false;
            if (state_->rounds.empty())
                return true;
            events = state_->rounds.front();
            state_->rounds.pop_front();
            delivered_ = true;
        }
        for (int i = 0; i < events; ++i)
            onDeviceEvent_();
        return true;
    }

    void interrupt() override
    {
        std::lock_guard guard(state_->lock);
        state_->interrupted = true;
        ++state_->interrupts;
        state_->changed.notify_all();
    }

    void close() override
    {
        std::lock_guard guard(state_->lock);
        state_->open = false;
        ++state_->closes;
    }

private:
    std::shared_ptr<FakeSourceState> state_;
    DeviceEvent onDeviceEvent_;
    bool delivered_ = false;
};

class USBMonitorTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeSourceState> source = std::make_shared<FakeSourceState>();
    USBMonitor monitor{std::make_unique<FakeSource>(source)};

    std::mutex callsLock;
    std::condition_variable callsChanged;
    int calls = 0;

    USBWatcher::Callback counting()
    {
        return [this] {
            std::lock_guard guard(callsLock);
            ++calls;
            callsChanged.notify_all();
        };
    }

    // Queues rounds and waits until the monitor has handled all of them.
    void deliver(std::initializer_list<int> rounds)
    {
        std::unique_lock guard(source->lock);
        const int target = source->roundsHandled + static_cast<int>(rounds.size());
        source->rounds.insert(source->rounds.end(), rounds.begin(), rounds.end());
        source->changed.notify_all();
        ASSERT_TRUE(source->changed.wait_for(guard, 5s, [&] { return source->roundsHandled >= target; }));
    }

    int callCount()
    {
        std::lock_guard guard(callsLock);
        return calls;
    }
};

struct CapturedLog {
    std::shared_ptr<MidiLog::MidiLogger> logger = MidiLog::MidiLogger::make();
    std::mutex lock;
    std::condition_variable added;
    std::vector<MidiLog::MidiLogEntry> entries;

    CapturedLog()
    {
        logger->setOutput([this](const MidiLog::MidiLogEntry& entry) {
            std::lock_guard guard(lock);
            entries.push_back(entry);
            added.notify_all();
        });
        logger->setEnabled(true);
    }
    // A thread still logging may hold the logger after the test.
    ~CapturedLog() { logger->setOutput({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool contains(const std::string& text)
    {
        std::lock_guard guard(lock);
        return containsLocked(text);
    }
    bool waitFor(const std::string& text)
    {
        std::unique_lock guard(lock);
        return added.wait_for(guard, 5s, [&] { return containsLocked(text); });
    }

private:
    bool containsLocked(const std::string& text) const
    {
        for (const auto& entry : entries)
            if (entry.message.find(text) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

TEST_F(USBMonitorTest, OneCallPerBatch)
{
    monitor.start(counting());
    ASSERT_TRUE(monitor.isWatching());
    deliver({0});
    EXPECT_EQ(callCount(), 0); // nothing attached or removed
    deliver({3});
    EXPECT_EQ(callCount(), 1); // three devices reported together
    deliver({1, 2, 0});
    EXPECT_EQ(callCount(), 3);
}

TEST_F(USBMonitorTest, NoCallAfterStop)
{
    monitor.start(counting());
    deliver({1});
    monitor.stop();
    EXPECT_FALSE(monitor.isWatching());
    {
        std::lock_guard guard(source->lock);
        EXPECT_FALSE(source->open);
        source->rounds.push_back(4);
        source->changed.notify_all();
    }
    monitor.stop(); // a second stop is harmless
    EXPECT_EQ(callCount(), 1);
    std::lock_guard guard(source->lock);
    EXPECT_EQ(source->rounds.size(), 1u) << "nothing handles events after stop";
}

TEST_F(USBMonitorTest, RestartReplacesTheCallback)
{
    std::atomic<int> first{0};
    monitor.start([&] { ++first; });
    deliver({1});
    monitor.start(counting());
    deliver({1});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(callCount(), 1);
    std::lock_guard guard(source->lock);
    EXPECT_EQ(source->opens, 2);
    EXPECT_EQ(source->closes, 1);
}

TEST_F(USBMonitorTest, UnavailableSourceIsLoggedAndSilent)
{
    CapturedLog log;
    source->failOpen = true;
    monitor.start(counting());
    EXPECT_FALSE(monitor.isWatching());
    EXPECT_TRUE(log.contains("USB device watching is not available: no USB here"));
    monitor.stop();
    EXPECT_EQ(callCount(), 0);
}

TEST_F(USBMonitorTest, FailingEventHandlingEndsWatching)
{
    CapturedLog log;
    monitor.start(counting());
    {
        std::lock_guard guard(source->lock);
        source->failHandling = true;
        source->changed.notify_all();
    }
    ASSERT_TRUE(log.waitFor("USB device watching stopped"));
    int callsAtFailure = 0;
    {
        std::lock_guard guard(source->lock);
        callsAtFailure = source->handleCalls;
        source->failHandling = false;
        source->rounds.push_back(1);
        source->changed.notify_all();
    }
    monitor.stop();
    EXPECT_FALSE(monitor.isWatching());
    std::lock_guard guard(source->lock);
    EXPECT_EQ(source->handleCalls, callsAtFailure) << "watching ended with the failure";
    EXPECT_EQ(callCount(), 0);
}

TEST_F(USBMonitorTest, ThrowingCallbackKeepsWatching)
{
    std::atomic<int> thrown{0};
    monitor.start([&] {
        ++thrown;
        throw std::runtime_error("handler broke");
    });
    deliver({1, 1});
    EXPECT_EQ(thrown, 2);
    EXPECT_TRUE(monitor.isWatching());
}

TEST_F(USBMonitorTest, StopInterruptsAWaitingRound)
{
    monitor.start(counting());
    {
        std::unique_lock guard(source->lock);
        ASSERT_TRUE(source->changed.wait_for(guard, 5s, [&] { return source->waiting; }));
    }
    monitor.stop();
    std::lock_guard guard(source->lock);
    EXPECT_GE(source->interrupts, 1) << "the waiting round is woken, not waited out";
    EXPECT_FALSE(source->waiting);
}

TEST_F(USBMonitorTest, ARoundAtRestWaitsForAnEventOrTheStop)
{
    monitor.start(counting());
    deliver({1});
    {
        std::unique_lock guard(source->lock);
        ASSERT_TRUE(source->changed.wait_for(guard, 5s, [&] { return source->waiting; }));
        // Not a tick a few times a second: the thread sleeps until there is something.
        EXPECT_GE(source->longestWait, 10s);
    }
    monitor.stop();
    EXPECT_EQ(callCount(), 1);
    std::lock_guard guard(source->lock);
    EXPECT_FALSE(source->waiting);
}

// This machine has no USB devices (and may have no USB at all): the real watcher
// must start, run and stop without hanging, reporting nothing.
TEST(USBMonitorLibusb, StartsAndStopsOnThisMachine)
{
    std::atomic<int> calls{0};
    for (int i = 0; i < 2; ++i) {
        USBMonitor monitor([&] { ++calls; });
        monitor.stop();
        EXPECT_FALSE(monitor.isWatching());
    }
    {
        USBMonitor destroyedWhileWatching([&] { ++calls; });
    }
    EXPECT_EQ(calls.load(), 0);
}

TEST(USBMonitorLibusb, InstalledAsTheEngineWatcher)
{
    Platform::ScopedServices platform(
        [](PlatformServices& services) { services.usbWatcher = linuxPlatformServices().usbWatcher; });
    auto watcher = USBWatcher::create();
    EXPECT_NE(dynamic_cast<USBMonitor*>(watcher.get()), nullptr);
    watcher->start([] {});
    watcher->stop();
}
