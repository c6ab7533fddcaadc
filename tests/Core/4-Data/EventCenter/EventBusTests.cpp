/*
 * Exercises an event bus that hands pushed payloads to observers on its own queue thread or on the
 * main thread, and the typed subscribe and publish layer on top. An observer is identified by an
 * address, so many tests register the address of a local that is never read. Callbacks mostly
 * write to a Recorder; flush() pushes a marker and waits for it, after which the queue deliveries
 * before it are over. Main-thread deliveries wait until the test pumps TestMainQueue, and promises
 * hold a callback in progress where a test needs one.
 */
#include "EventCenter/DTO.h"
#include "EventCenter/EventBus.h"
#include "EventCenter/Events.h"

#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using DC::Events::EventBus;
using DC::Events::EventName;
using DC::Events::Payload;

namespace {

// Waits until every push made before the call has been delivered on the queue.
void flush(EventBus& bus)
{
    // Only its address is used, as the observer's identity. Being static, it can never coincide
    // with a local that a test registers.
    static int key;
    std::promise<void> delivered;
    // The bus works through pushes of different names in one order, so the marker's arrival proves
    // that those before it have been handed out. For main-thread observers this means queued, not
    // yet run.
    bus.registerObserver(
        EventName::DeviceStartLoadPreset, &key, [&](Payload) { delivered.set_value(); }, false);
    bus.pushEvent(EventName::DeviceStartLoadPreset, nullptr);
    ASSERT_EQ(delivered.get_future().wait_for(std::chrono::seconds(2)), std::future_status::ready);
    // Needed for the next flush() on the same bus: a second registration of one observer is
    // ignored, so the new promise would never be set.
    bus.removeObserver(EventName::DeviceStartLoadPreset, &key);
}

// Filled from the bus thread and from the main thread, hence the lock. get() returns a copy, so a
// test can compare it while deliveries go on.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> calls;
    void add(std::string call)
    {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    std::vector<std::string> get()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

// The payload must be non-null and made from an EventDisplayDTO, as display() does: the cast from
// the untyped pointer checks nothing.
auto text(const Payload& payload) { return static_cast<DTO::EventDisplayDTO*>(payload.get())->text; }

Payload display(std::string value)
{
    // A shared_ptr keeps the deleter of the type it was made with, so the record is destroyed
    // properly even as an untyped Payload.
    auto record = std::make_shared<DTO::EventDisplayDTO>();
    record->text = std::move(value);
    return record;
}

} // namespace

// Two pushes to three observers make six deliveries: four on the queue, where each push is
// finished with a and c before the next begins, and two on the main thread, which stay out of the
// record until the main queue is pumped.
TEST(EventBus, DeliversInRegistrationOrderOnQueueOrMainThread)
{
    TestMainQueue mainQueue;
    Recorder recorder;
    int a, b, c;
    const auto testThread = std::this_thread::get_id();
    std::thread::id queueThread, mainThread;
    {
        EventBus bus;
        bus.registerObserver(
            EventName::DisplayUpdate, &a,
            [&](Payload p) {
                queueThread = std::this_thread::get_id();
                recorder.add("a:" + text(p));
            },
            false);
        bus.registerObserver(
            EventName::DisplayUpdate, &b,
            [&](Payload p) {
                mainThread = std::this_thread::get_id();
                recorder.add("b:" + text(p));
            },
            true);
        bus.registerObserver(
            EventName::DisplayUpdate, &c, [&](Payload p) { recorder.add("c:" + text(p)); }, false);
        bus.pushEvent(EventName::DisplayUpdate, display("1"));
        bus.pushEvent(EventName::DisplayUpdate, display("2"));
        flush(bus);
        EXPECT_EQ(recorder.get(), (std::vector<std::string>{"a:1", "c:1", "a:2", "c:2"}));
    }
    // Main-thread deliveries outlive the bus and run in push order.
    EXPECT_EQ(mainQueue.pumpOnce(), 2);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"a:1", "c:1", "a:2", "c:2", "b:1", "b:2"}));
    EXPECT_NE(queueThread, testThread);
    EXPECT_EQ(mainThread, testThread);
}

TEST(EventBus, SecondRegistrationOfOneObserverIsIgnored)
{
    EventBus bus;
    Recorder recorder;
    int observer;
    bus.registerObserver(
        EventName::CurrentStateUpdate, &observer, [&](Payload) { recorder.add("first"); }, false);
    bus.registerObserver(
        EventName::CurrentStateUpdate, &observer, [&](Payload) { recorder.add("second"); }, false);
    // Two pushes must give two entries: if the second registration were added there would be four,
    // and if it replaced the first they would read "second".
    bus.pushEvent(EventName::CurrentStateUpdate, nullptr);
    bus.pushEvent(EventName::CurrentStateUpdate, nullptr);
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"first", "first"}));
}

TEST(EventBus, RemovalByNameAndFromEveryName)
{
    EventBus bus;
    Recorder recorder;
    int one, two;
    for (auto name : {EventName::DeviceListUpdate, EventName::CurrentDeviceChanges}) {
        bus.registerObserver(
            name, &one, [&, name](Payload) { recorder.add("one:" + std::to_string(int(name))); }, false);
        bus.registerObserver(
            name, &two, [&, name](Payload) { recorder.add("two:" + std::to_string(int(name))); }, false);
    }
    bus.removeObserver(EventName::DeviceListUpdate, &one);
    bus.pushEvent(EventName::DeviceListUpdate, nullptr);
    bus.pushEvent(EventName::CurrentDeviceChanges, nullptr);
    flush(bus);
    // The number is the value of the event name, 0 for DeviceListUpdate and 8 for
    // CurrentDeviceChanges, so the test also fixes those values. one is missing under 0 only, as
    // it was removed from that name alone.
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"two:0", "one:8", "two:8"}));

    bus.removeObserver(&two);
    bus.pushEvent(EventName::DeviceListUpdate, nullptr);
    bus.pushEvent(EventName::CurrentDeviceChanges, nullptr);
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"two:0", "one:8", "two:8", "one:8"}));

    // Removing what is not registered changes nothing.
    bus.removeObserver(EventName::EventPrompt, &one);
    bus.removeObserver(&recorder);
}

TEST(EventBus, RegistrationInsideCallbackMissesThePushInProgress)
{
    EventBus bus;
    Recorder recorder;
    int first, late;
    // The push in progress keeps the observers it started with, so late gets nothing from the push
    // that registers it. On the second push first registers late again, which is ignored, and late
    // is called once.
    bus.registerObserver(
        EventName::PresetSelection, &first,
        [&](Payload) {
            recorder.add("first");
            bus.registerObserver(
                EventName::PresetSelection, &late, [&](Payload) { recorder.add("late"); }, false);
            // Pushing and removing from a callback must not deadlock either.
            bus.pushEvent(EventName::CopyBufferUpdated, nullptr);
            bus.removeObserver(EventName::CopyBufferUpdated, &first);
        },
        false);
    bus.pushEvent(EventName::PresetSelection, nullptr);
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"first"}));
    bus.pushEvent(EventName::PresetSelection, nullptr);
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"first", "first", "late"}));
}

TEST(EventBus, ThrowingCallbackDoesNotDepriveLaterObservers)
{
    TestMainQueue mainQueue;
    EventBus bus;
    Recorder recorder;
    int a, b, c, d;
    // One callback throws a std::exception type and the next a plain int, so the bus has to catch
    // everything, not only std::exception. The throwing observers stay registered: both pushes
    // reach a, b and c, six entries, and d adds two on the main thread.
    bus.registerObserver(
        EventName::WriteButtonState, &a,
        [&](Payload) {
            recorder.add("a");
            throw std::runtime_error("a");
        },
        false);
    bus.registerObserver(
        EventName::WriteButtonState, &b,
        [&](Payload) {
            recorder.add("b");
            throw 1;
        },
        false);
    bus.registerObserver(
        EventName::WriteButtonState, &c, [&](Payload) { recorder.add("c"); }, false);
    bus.registerObserver(
        EventName::WriteButtonState, &d, [&](Payload) { recorder.add("d"); }, true);
    bus.pushEvent(EventName::WriteButtonState, nullptr);
    bus.pushEvent(EventName::WriteButtonState, nullptr);
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    EXPECT_EQ(mainQueue.pumpOnce(), 2);
    EXPECT_EQ(recorder.get().size(), 8u);
}

TEST(EventBus, EmptyPayloadsReachTheirSubscribers)
{
    TestMainQueue mainQueue;
    EventBus bus;
    int observer;
    std::vector<std::pair<int, bool>> seen;
    std::mutex mutex;
    // Two of the names are delivered on the main thread and EditorPanelClearCache on the queue, so
    // seen is filled from two threads in no fixed order; hence the lock and, later, the sort.
    for (auto name :
         {EventName::BackupListUpdate, EventName::DropBackupOnPedalEvent, EventName::EditorPanelClearCache}) {
        bus.registerObserver(
            name, &observer,
            [&, name](Payload p) {
                std::lock_guard lock(mutex);
                seen.emplace_back(int(name), p == nullptr);
            },
            name == EventName::EditorPanelClearCache ? false : true);
        bus.pushEvent(name, nullptr);
    }
    flush(bus);
    ASSERT_TRUE(mainQueue.pumpUntil([&] {
        std::lock_guard lock(mutex);
        return seen.size() == 3;
    }));
    // Taken only after pumping: the callbacks lock the same mutex on this thread, and a std::mutex
    // must not be locked twice by one thread.
    std::lock_guard lock(mutex);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{19, true}, {304, true}, {402, true}}));
}

TEST(EventBus, PushWithoutObserversOrWhileTheBusEndsIsHarmless)
{
    Recorder recorder;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread releaser;
    {
        EventBus bus;
        bus.pushEvent(EventName::Param12Updated, std::make_shared<DTO::Param12UpdatedDTO>());
        flush(bus);
        int slow;
        // Only the first delivery blocks. The flag lives in the closure and is cleared by
        // std::exchange, since setting started a second time would throw.
        bus.registerObserver(
            EventName::TimeFormatUpdated, &slow,
            [&, first = true](Payload) mutable {
                if (std::exchange(first, false)) {
                    started.set_value();
                    released.wait();
                }
                recorder.add("slow");
            },
            false);
        bus.pushEvent(EventName::TimeFormatUpdated, nullptr);
        bus.pushEvent(EventName::TimeFormatUpdated, nullptr);
        started.get_future().wait();
        // Released from another thread so that this one can already be inside the destructor,
        // which waits for the running callback. The timing is open, so one or two entries are
        // accepted below.
        releaser = std::thread([&] { release.set_value(); });
    }
    releaser.join();
    // The running delivery finished before the bus was gone; the queued one may have been dropped.
    const auto calls = recorder.get().size();
    EXPECT_GE(calls, 1u);
    EXPECT_LE(calls, 2u);
}

TEST(EventBus, ACallbackThatEndsItsBusStopsThePushesWaitingBehindIt)
{
    Recorder recorder;
    // Held by pointer so that the callback can destroy it. That happens during a delivery of the
    // bus itself, where a destructor that waited for the running callback would wait for itself.
    auto bus = std::make_unique<EventBus>();
    std::promise<void> started;
    std::promise<void> release;
    int observer;
    bus->registerObserver(
        EventName::TimeFormatUpdated, &observer,
        [&](Payload payload) {
            recorder.add(payload ? "later" : "first");
            if (payload)
                return;
            started.set_value();
            release.get_future().wait();
            bus.reset();
        },
        false);
    // The later push's payload tells when the bus has let it go: by then it
    // was delivered, or it never will be.
    std::promise<void> letGo;
    auto future = letGo.get_future();
    bus->pushEvent(EventName::TimeFormatUpdated, nullptr);
    // The second push must be queued while the first is being delivered, and before release is
    // set: from then on the callback may destroy the bus, and it must not be used here any more.
    started.get_future().wait();
    bus->pushEvent(EventName::TimeFormatUpdated, Payload(new int(0), [&](void* value) {
                       delete static_cast<int*>(value);
                       letGo.set_value();
                   }));
    release.set_value();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(recorder.get(), std::vector<std::string>{"first"});
}

// A payload may hold the last reference to a pedal: the bus lets it go as soon
// as its push has been handed out, not when the pushes queued behind it are.
TEST(EventBus, APushLetsItsPayloadGoBeforeThePushBehindItIsDelivered)
{
    EventBus bus;
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> letGo{false};
    std::promise<bool> letGoWhenTheNextArrived;
    int observer;
    // Three payloads play three parts: null blocks the queue, 1 reports through its deleter when
    // it is destroyed, and 2 samples that report on arrival. The sample is true only if the bus
    // released 1 before it delivered 2.
    bus.registerObserver(
        EventName::TimeFormatUpdated, &observer,
        [&](Payload payload) {
            if (!payload) {
                started.set_value();
                release.get_future().wait();
            } else if (*static_cast<int*>(payload.get()) == 2) {
                letGoWhenTheNextArrived.set_value(letGo.load());
            }
        },
        false);
    bus.pushEvent(EventName::TimeFormatUpdated, nullptr);
    started.get_future().wait();
    // Both are waiting while the first is delivered, so they are taken together.
    bus.pushEvent(EventName::TimeFormatUpdated, Payload(new int(1), [&](void* value) {
                      delete static_cast<int*>(value);
                      letGo = true;
                  }));
    bus.pushEvent(EventName::TimeFormatUpdated, std::make_shared<int>(2));
    release.set_value();
    auto future = letGoWhenTheNextArrived.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(future.get());
}

TEST(EventBus, AnObserverThatComesAfterPushesOfAStateIsToldItFirstAndNothingElseChanges)
{
    TestMainQueue mainQueue;
    EventBus bus;
    Recorder recorder;
    std::mutex stateMutex;
    std::vector<std::string> state{"one"};
    // The bus calls this for an observer that registers after pushes of the name, and delivers one
    // message per payload returned. It may run on another thread than the test's, so the state is
    // read under its lock.
    bus.setCatchUp(EventName::DisplayUpdate, [&] {
        std::lock_guard lock(stateMutex);
        std::vector<Payload> payloads;
        for (const auto& value : state)
            payloads.push_back(display(value));
        return payloads;
    });
    // Before any push of the name: no catch-up.
    int early, lateOnQueue, other;
    // A catch-up here would add a second early:one to the record.
    bus.registerObserver(
        EventName::DisplayUpdate, &early, [&](Payload p) { recorder.add("early:" + text(p)); }, false);
    bus.pushEvent(EventName::DisplayUpdate, display("one"));
    flush(bus);

    // After: the catch-up's pushes, read when the bus comes to them, in their
    // order and before every later push, on the observer's own thread. A name
    // without a catch-up, or without earlier pushes, gives nothing.
    {
        std::lock_guard lock(stateMutex);
        // Differs from the pushed text, so late:two and late:three show that the state is read
        // afresh, not replayed from the earlier push.
        state = {"two", "three"};
    }
    bus.registerObserver(
        EventName::DisplayUpdate, &lateOnQueue, [&](Payload p) { recorder.add("late:" + text(p)); }, false);
    auto onMain = DC::Events::subscribe<EventName::DisplayUpdate>(
        bus, [&](const DTO::EventDisplayDTO& record) { recorder.add("main:" + record.text); },
        DC::Events::Delivery::MainThread);
    bus.registerObserver(
        EventName::TimeFormatUpdated, &other, [&](Payload) { recorder.add("other"); }, false);
    bus.pushEvent(EventName::DisplayUpdate, display("four"));
    flush(bus);
    // Eight entries: early gets one and four, the two later observers of the name get two, three
    // and four each. The queue entries come first because the main-thread ones wait for this pump.
    ASSERT_TRUE(mainQueue.pumpUntil([&] { return recorder.get().size() == 8; }));
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"early:one", "late:two", "late:three", "early:four",
                                                        "late:four", "main:two", "main:three", "main:four"}));

    // Once the catch-ups are dropped, a late observer gets the pushes only.
    bus.clearCatchUps();
    int cleared;
    bus.registerObserver(
        EventName::DisplayUpdate, &cleared, [&](Payload p) { recorder.add("cleared:" + text(p)); }, false);
    // Three queue observers add one entry each, so 8 + 3 = 11. The delivery to onMain is not among
    // them, as the main queue is not pumped before the count.
    bus.pushEvent(EventName::DisplayUpdate, display("five"));
    flush(bus);
    const auto calls = recorder.get();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "cleared:five"), 1);
    EXPECT_EQ(calls.size(), 11u);
    bus.removeObserver(&early);
    bus.removeObserver(&lateOnQueue);
    bus.removeObserver(&other);
    bus.removeObserver(&cleared);
}

// ---- The typed layer ----

namespace Typed {

using DC::Events::Delivery;
using DC::Events::Message;
using DC::Events::Subscription;

TEST(TypedEvents, EachSubscriberGetsTheRecordsOfItsOwnEvent)
{
    TestMainQueue mainQueue;
    EventBus bus;
    Recorder recorder;
    // Two events share one record type: each subscriber sees only its own.
    auto started = DC::Events::subscribe<EventName::DragSessionStarted>(
        bus, [&](const DTO::DragSessionDTO& r) { recorder.add(std::string("started:") + (r.hasFolders ? "f" : "-")); },
        Delivery::BusQueue);
    auto ended = DC::Events::subscribe<EventName::DragSessionEnded>(
        bus, [&](const DTO::DragSessionDTO& r) { recorder.add(std::string("ended:") + (r.hasBackup ? "b" : "-")); },
        Delivery::BusQueue);
    auto backups = DC::Events::subscribe<EventName::BackupListUpdate>(
        bus, [&] { recorder.add("backups"); }, Delivery::MainThread);

    // Three ways to publish: a record by value, a shared record, and an event without one. A
    // record that reached the wrong subscriber would add an entry to the two expected.
    DC::Events::publish<EventName::DragSessionStarted>(bus, DTO::DragSessionDTO{true, false});
    auto record = std::make_shared<DTO::DragSessionDTO>();
    record->hasBackup = true;
    DC::Events::publish<EventName::DragSessionEnded>(bus, record);
    DC::Events::publish<EventName::BackupListUpdate>(bus);
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"started:f", "ended:b"}));
    EXPECT_EQ(mainQueue.pumpOnce(), 1);
    EXPECT_EQ(recorder.get().back(), "backups");
}

TEST(TypedEvents, AnUntypedPushWithoutItsRecordReachesNoTypedSubscriber)
{
    EventBus bus;
    Recorder recorder;
    auto shown = DC::Events::subscribe<EventName::DisplayUpdate>(
        bus, [&](const DTO::EventDisplayDTO& r) { recorder.add(r.text); }, Delivery::BusQueue);
    // A typed callback takes its record by reference, so a push with a null payload is dropped
    // instead of calling it. The push after it shows that the subscription goes on.
    bus.pushEvent(EventName::DisplayUpdate, nullptr);
    bus.pushEvent(EventName::DisplayUpdate, display("shown"));
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"shown"}));
}

TEST(TypedEvents, SubscriptionGoneWhileItsMainThreadDeliveryIsQueuedReceivesNothing)
{
    TestMainQueue mainQueue;
    EventBus bus;
    Recorder recorder;
    auto gone = DC::Events::subscribe<EventName::DisplayUpdate>(
        bus, [&](const DTO::EventDisplayDTO& r) { recorder.add("gone:" + r.text); }, Delivery::MainThread);
    auto kept = DC::Events::subscribe<EventName::DisplayUpdate>(
        bus, [&](const DTO::EventDisplayDTO& r) { recorder.add("kept:" + r.text); }, Delivery::MainThread);
    DTO::EventDisplayDTO record;
    record.text = "1";
    DC::Events::publish<EventName::DisplayUpdate>(bus, record);
    flush(bus); // both main-thread deliveries are queued now
    gone.reset();
    EXPECT_FALSE(gone.isActive());
    // Both queued deliveries still run, so the count is 2, but the one for gone finds its
    // subscription ended and calls nothing. What counts is the state at delivery, not when the
    // push was queued.
    EXPECT_EQ(mainQueue.pumpOnce(), 2);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"kept:1"}));
}

TEST(TypedEvents, SubscriptionGoneWhileItsBusDeliveryIsQueuedReceivesNothing)
{
    EventBus bus;
    Recorder recorder;
    std::promise<void> blocking;
    std::promise<void> release;
    // Holds the bus queue, so that the push below stays queued.
    auto blocker = DC::Events::subscribe<EventName::DeviceStartLoadPreset>(
        bus,
        [&, future = release.get_future().share()] {
            blocking.set_value();
            future.wait();
        },
        Delivery::BusQueue);
    // Held by pointer so that resetting it destroys the Subscription: this test covers the end by
    // destruction, the one before it the end by Subscription::reset().
    auto gone = std::make_unique<Subscription>(DC::Events::subscribe<EventName::CopyBufferUpdated>(
        bus, [&](const DTO::CopyBufferUpdatedDTO&) { recorder.add("gone"); }, Delivery::BusQueue));
    DC::Events::publish<EventName::DeviceStartLoadPreset>(bus);
    blocking.get_future().wait();
    DC::Events::publish<EventName::CopyBufferUpdated>(bus, DTO::CopyBufferUpdatedDTO{true});
    gone.reset();
    // The release comes first, because ending a subscription waits for its running callback.
    // blocker must end before flush(), whose marker uses the same event and would call it again,
    // setting blocking a second time.
    release.set_value();
    blocker.reset();
    flush(bus);
    EXPECT_TRUE(recorder.get().empty());
}

TEST(TypedEvents, EndingASubscriptionWaitsForItsRunningCallbackButNotForItself)
{
    EventBus bus;
    std::promise<void> inside;
    std::promise<void> finish;
    std::atomic<bool> finished{false};
    auto running = DC::Events::subscribe<EventName::DeviceStartLoadPreset>(
        bus,
        [&, future = finish.get_future().share()] {
            inside.set_value();
            future.wait();
            finished = true;
        },
        Delivery::BusQueue);
    DC::Events::publish<EventName::DeviceStartLoadPreset>(bus);
    inside.get_future().wait();
    // This thread is about to block in reset(), so the callback is released from another one.
    std::thread releaser([&] { finish.set_value(); });
    running.reset(); // returns only once the callback is over
    EXPECT_TRUE(finished);
    releaser.join();

    // A callback may end its own subscription.
    Subscription self;
    int count = 0;
    // self is assigned before anything is published, so the callback finds the subscription it has
    // to end. reset() cannot wait for the callback there, since it would be waiting for itself.
    // The second publish no longer reaches it and count stays 1.
    self = DC::Events::subscribe<EventName::EditorPanelClearCache>(
        bus,
        [&] {
            ++count;
            self.reset();
        },
        Delivery::BusQueue);
    DC::Events::publish<EventName::EditorPanelClearCache>(bus);
    DC::Events::publish<EventName::EditorPanelClearCache>(bus);
    flush(bus);
    EXPECT_EQ(count, 1);
}

TEST(TypedEvents, SubscriptionMovesAndMayOutliveItsBus)
{
    Recorder recorder;
    Subscription outer;
    {
        EventBus bus;
        auto first = DC::Events::subscribe<EventName::TimeFormatUpdated>(
            bus, [&](const DTO::TimeFormatUpdated& r) { recorder.add(std::to_string(r.displayModeIndex)); },
            Delivery::BusQueue);
        // Moving hands the registration over and leaves the source inactive. The callback stays
        // the same, so 3 arrives through moved and 4 through outer.
        Subscription moved(std::move(first));
        EXPECT_FALSE(first.isActive());
        EXPECT_TRUE(moved.isActive());
        DC::Events::publish<EventName::TimeFormatUpdated>(bus, DTO::TimeFormatUpdated{nullptr, 3});
        flush(bus);
        outer = std::move(moved);
        DC::Events::publish<EventName::TimeFormatUpdated>(bus, DTO::TimeFormatUpdated{nullptr, 4});
        flush(bus);
    }
    // The end of the bus does not change the subscription: it counts as active until it is reset.
    EXPECT_TRUE(outer.isActive());
    outer.reset(); // the bus is gone: nothing to remove, nothing breaks
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"3", "4"}));
}

TEST(TypedEvents, MessagesOfSeveralEventsAreReadAsTheirOwnRecordOnly)
{
    EventBus bus;
    std::mutex mutex;
    std::vector<Message> seen;
    std::promise<void> both;
    // One callback serves two events. The messages are copied and read after the callback has
    // returned, so a copy has to keep its record alive.
    auto all = DC::Events::subscribeMessages(
        bus, {EventName::PresetSelection, EventName::WriteButtonState},
        [&](const Message& message) {
            std::lock_guard lock(mutex);
            seen.push_back(message);
            if (seen.size() == 2)
                both.set_value();
        },
        Delivery::BusQueue);
    DC::Events::publish<EventName::PresetSelection>(bus, DTO::PresetSelectedDTO{nullptr, 12});
    DC::Events::publish<EventName::WriteButtonState>(bus, DTO::WriteButtonStateDTO{nullptr, true});
    ASSERT_EQ(both.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // both is set while the callback still holds the mutex, so this lock also waits for it to
    // leave.
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen[0].id(), 33);
    EXPECT_EQ(seen[0].record<EventName::PresetSelection>().index, 12);
    EXPECT_TRUE(seen[1].record<EventName::WriteButtonState>().isEnabled);
    // The event is checked before a record is handed out: asking for another event's record throws
    // std::logic_error instead of casting to the wrong type, and is() asks without throwing.
    EXPECT_FALSE(seen[1].is<EventName::PresetSelection>());
    EXPECT_THROW(seen[1].record<EventName::PresetSelection>(), std::logic_error);
}

} // namespace Typed
