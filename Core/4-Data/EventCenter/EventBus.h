#pragma once

#include "DispatchQueue/DispatchQueue.h"
#include "EventCenter/EventName.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace DC::Events {

// The payload of a push: the record type the catalogue pairs with the event
// number (see EventCenter/Events.h), or an empty pointer where it says so.
using Payload = std::shared_ptr<void>;
using Callback = std::function<void(Payload)>;
// What a subscription calls: the event's number and its payload.
using Handler = std::function<void(EventName, const Payload&)>;

// Where a subscriber's callbacks run.
enum class Delivery {
    BusQueue,   // on the bus's own queue, one push after the other
    MainThread, // handed to the main-thread hop
};

namespace detail {

// One observer's registration for one event. A delivery already on its way
// (queued for the main thread, or on the bus queue) checks that it is still
// active under callMutex, and holds callMutex while the callback runs, so
// once cancel() returns no callback of it is running or will start, save the
// one cancel() was called from.
class Registration {
public:
    Registration(EventName name, const void* observer, Delivery delivery, Handler handler);

    void invoke(const Payload& payload);
    void cancel();

    const EventName name;
    const void* const observer; // a key only; never dereferenced (empty for subscriptions)
    const Delivery delivery;

private:
    const Handler handler;
    std::recursive_mutex callMutex; // recursive: a callback may cancel its own registration
    bool active = true;             // guarded by callMutex
};

using RegistrationPtr = std::shared_ptr<Registration>;

// The registrations of one bus. Lock order: a Registration's callMutex may be
// held when `mutex` is taken (a callback registers or removes), never the
// other way round: cancel() runs only after `mutex` is released.
struct Registry {
    std::mutex mutex;
    // Each list is replaced, never changed in place, so that a delivery
    // holds the list it read with one reference instead of a copy of it.
    using List = std::vector<RegistrationPtr>;
    std::map<EventName, std::shared_ptr<const List>> observers;
    // The pushes of each name that have been handed to their observers.
    std::map<EventName, std::uint64_t> delivered;

    // Takes the registrations `match` selects out of the lists and returns them.
    template <class Match>
    std::vector<RegistrationPtr> take(Match match);
};

// The bus's work not yet done, in the order it came: pushes, and the
// catch-ups of late registrations. One task on the bus queue works through
// it, taking all that is there at a time, so that a push made while that
// task is queued or running costs an append, not a task and a wake of its own.
struct Inbox {
    struct Item {
        EventName name{};
        Payload payload;                   // a push
        std::vector<RegistrationPtr> late; // a catch-up (empty for a push)
    };
    std::mutex mutex;
    std::vector<Item> items; // guarded by mutex
    bool draining = false;   // guarded by mutex: the task is queued or running
    // The bus is ending: nothing more is done. Read before every item, so it
    // has a cache line of its own, apart from those the posting threads write.
    alignas(64) std::atomic<bool> closed{false};
};

} // namespace detail

// A subscriber's hold on its registrations. Move-only; destroying it (or
// calling reset) removes them from the bus, and afterwards no callback reaches
// the subscriber, including deliveries already queued. It may outlive its bus.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset();
    bool isActive() const { return !registrations_.empty(); }

private:
    friend class EventBus;
    Subscription(std::weak_ptr<detail::Registry> registry, std::vector<detail::RegistrationPtr> registrations);

    std::weak_ptr<detail::Registry> registry_;
    std::vector<detail::RegistrationPtr> registrations_;
};

// Publish/subscribe hub. Every push is delivered asynchronously, on the bus's
// own queue or on the main thread, as each observer chose when it registered.
//
// Events that report a state (the device list, the current pedal, a pedal's
// connection) may have a catch-up: an observer that registers for such a name
// after pushes of it went out is first handed what the catch-up returns, read
// when the bus comes to it, in the order of the bus's queue. So an observer
// that comes late starts from the state the pushes it missed reported, and
// every later push reaches it after that.
// Code publishes and subscribes through the typed layer of EventCenter/Events.h;
// the untyped calls below are what it is built on.
class EventBus {
public:
    EventBus();
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // A second registration of the same observer for one name is ignored.
    void registerObserver(EventName name, void* observer, Callback callback, bool onMainThread);
    void removeObserver(EventName name, void* observer);
    // Removes the observer's registrations for every name.
    void removeObserver(void* observer);
    void pushEvent(EventName name, Payload payload);

    // One registration per name, all calling `handler`, held by the returned
    // subscription.
    Subscription subscribe(const std::vector<EventName>& names, Handler handler, Delivery delivery);

    // The pushes that tell an observer registering late for `name` the state
    // the earlier pushes of it reported; called on the bus's queue.
    using CatchUp = std::function<std::vector<Payload>()>;
    void setCatchUp(EventName name, CatchUp catchUp);
    // Drops every catch-up, waiting for one that is running: what they read
    // may go once this returns.
    void clearCatchUps();

private:
    // Appends to the inbox, and queues the task that works through it unless
    // it is queued or running already.
    void post(detail::Inbox::Item item);
    // The task: does what is in the inbox until it is empty or the bus ends.
    void drain(const std::shared_ptr<detail::Inbox>& inbox);
    void deliver(EventName name, const Payload& payload);
    // Adds the registrations (but an observer's second one for a name), and
    // queues the catch-up of those that come after pushes of their name.
    void add(const std::vector<detail::RegistrationPtr>& registrations);
    void catchUp(const std::vector<detail::RegistrationPtr>& late);

    std::shared_ptr<detail::Registry> registry_;
    const std::shared_ptr<detail::Inbox> inbox_;
    std::mutex catchUpMutex_; // held while a catch-up runs
    std::map<EventName, CatchUp> catchUps_;
    DispatchQueue queue;
};

} // namespace DC::Events
