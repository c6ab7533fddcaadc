/*
 * Exercises the event bus through its two delivery routes: observers registered with false run on
 * the bus's own queue thread, those registered with true wait in TestMainQueue until the test
 * pumps it. A typical test registers callbacks that write to a Recorder, pushes events, calls
 * flush to wait for the queue thread and then compares the recorded order. Main-thread deliveries
 * need a pump besides the flush. Observers are identified by address, so the int variables serve
 * as keys and their values do not matter.
 */
#include "EventCenter/DTO.h"
#include "EventCenter/EventBus.h"

#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using DC::Events::EventBus;
using DC::Events::EventName;
using DC::Events::Payload;

namespace {

// Waits until every push made before the call has been delivered on the queue.
void flush(EventBus& bus)
{
    // Static, so the key has one address in each call. The bus ignores a second registration of
    // the same observer, so the removal at the end is what lets the next flush install its own
    // callback and promise.
    static int key;
    std::promise<void> delivered;
    bus.registerObserver(
        EventName::PedalPanelEvent202, &key, [&](Payload) { delivered.set_value(); }, false);
    bus.pushEvent(EventName::PedalPanelEvent202, nullptr);
    // The marker event is pushed last and the queue keeps push order, so its arrival proves that
    // earlier pushes were handled. The two-second limit turns a stuck queue into a failure instead
    // of a hang.
    ASSERT_EQ(delivered.get_future().wait_for(std::chrono::seconds(2)), std::future_status::ready);
    bus.removeObserver(EventName::PedalPanelEvent202, &key);
}

// Callbacks add from the bus's thread while the test thread reads, hence the mutex. get returns a
// copy made under the lock, so the comparison afterwards needs no lock.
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

// The cast is unchecked: the payload must be non-null and hold an EventDisplayDTO, as display
// makes it.
auto text(const Payload& payload) { return static_cast<DTO::EventDisplayDTO*>(payload.get())->text; }

Payload display(std::string value)
{
    auto record = std::make_shared<DTO::EventDisplayDTO>();
    record->text = std::move(value);
    return record;
}

} // namespace

TEST(EventBus, DeliversInRegistrationOrderOnQueueOrMainThread)
{
    TestMainQueue mainQueue;
    Recorder recorder;
    int a, b, c;
    const auto testThread = std::this_thread::get_id();
    std::thread::id queueThread, mainThread;
    {
        // The inner scope destroys the bus before the main queue is pumped, which leaves b's two
        // deliveries to run without it.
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
        // Each push goes to a and then c before the next push starts. b is registered between them
        // but is missing here, because its calls still wait for the pump.
        EXPECT_EQ(recorder.get(), (std::vector<std::string>{"a:1", "c:1", "a:2", "c:2"}));
    }
    // Main-thread deliveries outlive the bus and run in push order.
    EXPECT_EQ(mainQueue.pumpOnce(), 2);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"a:1", "c:1", "a:2", "c:2", "b:1", "b:2"}));
    // queueThread needs no lock: flush waits on a future that is completed after the callback
    // wrote it. mainThread is written by the pump on this very thread.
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
    bus.pushEvent(EventName::CurrentStateUpdate, nullptr);
    bus.pushEvent(EventName::CurrentStateUpdate, nullptr);
    flush(bus);
    // Two pushes give two calls of the first callback, so the second registration neither replaced
    // it nor added another call.
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"first", "first"}));
}

TEST(EventBus, RemovalByNameAndFromEveryName)
{
    EventBus bus;
    Recorder recorder;
    int one, two;
    // Two observers on two names give four registrations. The callbacks copy name, since the loop
    // variable is gone by the time they run; the numbers in the expected strings are the enum
    // values, 0 and 8.
    for (auto name : {EventName::DeviceListUpdate, EventName::CurrentDeviceChanges}) {
        bus.registerObserver(
            name, &one, [&, name](Payload) { recorder.add("one:" + std::to_string(int(name))); }, false);
        bus.registerObserver(
            name, &two, [&, name](Payload) { recorder.add("two:" + std::to_string(int(name))); }, false);
    }
    // Takes one off a single name: its entry for value 8 stays, so the next two pushes yield
    // two:0, one:8 and two:8.
    bus.removeObserver(EventName::DeviceListUpdate, &one);
    bus.pushEvent(EventName::DeviceListUpdate, nullptr);
    bus.pushEvent(EventName::CurrentDeviceChanges, nullptr);
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"two:0", "one:8", "two:8"}));

    bus.removeObserver(&two);
    // Without a name the removal covers both registrations of two. The next pushes add just one:8,
    // as nobody is left on value 0.
    bus.pushEvent(EventName::DeviceListUpdate, nullptr);
    bus.pushEvent(EventName::CurrentDeviceChanges, nullptr);
    flush(bus);
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"two:0", "one:8", "two:8", "one:8"}));

    // Removing what is not registered changes nothing.
    bus.removeObserver(EventName::EventPrompt, &one);
    // The recorder's address was never registered as an observer.
    bus.removeObserver(&recorder);
}

TEST(EventBus, RegistrationInsideCallbackMissesThePushInProgress)
{
    EventBus bus;
    Recorder recorder;
    int first, late;
    // The observers of a push are settled before its callbacks run, so late misses the first push.
    // On the second push first tries to register late again, which is ignored, and late runs once.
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
    // One callback throws a std::exception type and the next a plain int, so catching
    // std::exception alone would not be enough to reach c and d.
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
    // Six calls came from the queue (a, b, c for two pushes) and two from the main-thread observer
    // d, which makes 8.
    EXPECT_EQ(recorder.get().size(), 8u);
}

TEST(EventBus, EmptyPayloadsReachTheirSubscribers)
{
    TestMainQueue mainQueue;
    EventBus bus;
    int observer;
    std::vector<std::pair<int, bool>> seen;
    std::mutex mutex;
    for (auto name :
         {EventName::BackupListUpdate, EventName::DropBackupOnPedalEvent, EventName::NewEditorPanelClearCache}) {
        // The last name is delivered on the bus's queue and the other two on the main thread, so
        // the test covers a null payload on both routes.
        bus.registerObserver(
            name, &observer,
            [&, name](Payload p) {
                std::lock_guard lock(mutex);
                seen.emplace_back(int(name), p == nullptr);
            },
            name == EventName::NewEditorPanelClearCache ? false : true);
        bus.pushEvent(name, nullptr);
    }
    flush(bus);
    // The lock is held just inside the predicate. Holding it across the pump would deadlock,
    // because the callbacks take the same mutex.
    ASSERT_TRUE(mainQueue.pumpUntil([&] {
        std::lock_guard lock(mutex);
        return seen.size() == 3;
    }));
    std::lock_guard lock(mutex);
    // The two routes have no fixed order between them, so the pairs are sorted by event number
    // before the comparison.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{19, true}, {304, true}, {402, true}}));
}

TEST(EventBus, PushWithoutObserversOrAfterDestructionIsHarmless)
{
    // Declared outside the bus's scope because a callback may still write to it while the bus is
    // being destroyed.
    Recorder recorder;
    {
        EventBus bus;
        bus.pushEvent(EventName::Param12Updated, std::make_shared<DTO::Param12UpdatedDTO>());
        flush(bus);
        int slow;
        bus.registerObserver(
            EventName::TimeFormatUpdated, &slow,
            [&](Payload) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                recorder.add("slow");
            },
            false);
        bus.pushEvent(EventName::TimeFormatUpdated, nullptr);
        bus.pushEvent(EventName::TimeFormatUpdated, nullptr);
        // Five milliseconds normally let the first 30 ms callback start, so the bus is destroyed
        // with one delivery running and one queued. The check accepts zero calls too, in case the
        // first had not started yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The running delivery finished; the queued one was dropped with the bus.
    EXPECT_LE(recorder.get().size(), 1u);
}
