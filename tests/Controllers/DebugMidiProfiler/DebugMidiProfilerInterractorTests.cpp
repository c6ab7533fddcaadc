/*
 * Follows profiler events and ports from the event bus through the interactor and presenter to the
 * registered receiver. Publishing alone delivers nothing to the receiver: the report waits on the
 * main queue until the test pumps it. The second test uses that gap to unsubscribe between a push
 * and its delivery.
 */
#include "Controllers/DebugMidiProfiler/DebugMidiProfilerInterractor.h"
#include "Core/TestSupport/MainQueue.h"
#include "EventCenter/Events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using DC::Events::EventName;

struct Heard : DebugMidiProfilerPresenter::Output {
    std::vector<std::string> events;
    std::vector<std::string> ports;
    void profilerEventUpdate(const ProfilerEvent& event) override { events.push_back(event.name); }
    void portUpdated(const ProfilerPort& port) override { ports.push_back(port.portID); }
};

// The interactor, its presenter and a receiver, on a bus of the test's own.
struct Chain {
    // The presenter and the receiver are in place before start() subscribes, so the first report
    // already has somewhere to go.
    explicit Chain(DC::Events::EventBus& bus) : interactor(&bus, &recorder)
    {
        auto owned = std::make_shared<DebugMidiProfilerPresenter>(&interactor);
        // Ownership moves to the interactor on the next line, so a plain pointer is kept for the
        // tests to call the presenter directly.
        presenter = owned.get();
        interactor.setPresenter(std::move(owned));
        DebugMidiProfilerPresenter::setOutput(&heard);
        interactor.start();
    }
    // Clears the static registration before heard is destroyed.
    ~Chain() { DebugMidiProfilerPresenter::setOutput(nullptr); }

    // Declared before the interactor, which holds a pointer to it, and so destroyed after it.
    Profiler recorder;
    DebugMidiProfilerInterractor interactor;
    DebugMidiProfilerPresenter* presenter = nullptr;
    Heard heard;
};

void publishEvent(DC::Events::EventBus& bus, const std::string& name)
{
    auto event = std::make_shared<ProfilerEvent>(true);
    event->name = name;
    DC::Events::publish<EventName::ProfileEvent100>(bus, DTO::ProfilerEventDTO{event});
}

void publishPort(DC::Events::EventBus& bus, const std::string& name, int index)
{
    DC::Events::publish<EventName::ProfileEvent102>(
        bus, DTO::ProfilerPortDTO{std::make_shared<ProfilerPort>(name, index, false)});
}

} // namespace

TEST(DebugMidiProfilerInterractor, EventsAndPortsOfTheBusReachTheReceiverOnTheMainThread)
{
    TestMainQueue mainQueue;
    DC::Events::EventBus bus;
    Chain chain(bus);
    EXPECT_TRUE(chain.interactor.isSubscribed());
    EXPECT_EQ(&chain.presenter->profilerRequest(), &chain.recorder);

    publishEvent(bus, "Identity response");
    publishPort(bus, "Osmuth MIDI 1", 2);
    // Waiting for the port is enough: the event was published first and is delivered first.
    ASSERT_TRUE(mainQueue.pumpUntil([&] { return chain.heard.ports.size() == 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(chain.heard.events, std::vector<std::string>{"Identity response"});
    // The id is the name, the index and a line break run together: "Osmuth MIDI 1" and 2 give
    // "Osmuth MIDI 12".
    EXPECT_EQ(chain.heard.ports, std::vector<std::string>{"Osmuth MIDI 12\n"});

    // Without a receiver the reports are dropped.
    DebugMidiProfilerPresenter::setOutput(nullptr);
    // Called directly and not through the bus, so the unchanged count can be checked at once.
    chain.presenter->portUpdate(ProfilerPort("x", 1, true));
    EXPECT_EQ(chain.heard.ports.size(), 1u);
}

TEST(DebugMidiProfilerInterractor, AfterUnsubscribingNothingReachesTheScreenNotEvenWhatWasQueued)
{
    TestMainQueue mainQueue;
    DC::Events::EventBus bus;
    Chain chain(bus);
    // Registered after the screen, on the bus's queue: when it has seen a push,
    // the screen's delivery of that push waits on the main queue.
    std::mutex mutex;
    std::condition_variable seen;
    int pushes = 0;
    auto witness = DC::Events::subscribe<EventName::ProfileEvent102>(
        bus,
        [&](const DTO::ProfilerPortDTO&) {
            std::lock_guard lock(mutex);
            ++pushes;
            seen.notify_all();
        },
        DC::Events::Delivery::BusQueue);
    const auto waitPushes = [&](int count) {
        std::unique_lock lock(mutex);
        // The condition looks at the count, so a push that came before the wait is not missed.
        return seen.wait_for(lock, std::chrono::seconds(30), [&] { return pushes >= count; });
    };

    publishPort(bus, "queued", 0);
    ASSERT_TRUE(waitPushes(1));
    EXPECT_GE(mainQueue.pending(), 1u);
    // The first port is still queued here, so unsubscribing has to cancel that delivery too.
    chain.interactor.unsubscribe();
    EXPECT_FALSE(chain.interactor.isSubscribed());
    publishPort(bus, "later", 1);
    // Waiting for the second push before pumping means a delivery still owed to the screen would
    // be queued by now and would show up below.
    ASSERT_TRUE(waitPushes(2));
    mainQueue.pumpOnce();
    EXPECT_TRUE(chain.heard.ports.empty());
}
