#include "EventCenter/EventBus.h"

#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <string>
#include <utility>

namespace DC::Events {

namespace detail {

Registration::Registration(EventName name, const void* observer, Delivery delivery, Handler handler)
    : name(name), observer(observer), delivery(delivery), handler(std::move(handler))
{
}

void Registration::invoke(const Payload& payload)
{
    std::lock_guard lock(callMutex);
    if (!active)
        return;
    // One observer that throws must not keep the push from the others.
    try {
        handler(name, payload);
    } catch (...) {
        logDroppedException("event " + std::to_string(static_cast<int>(name)) + " delivery");
    }
}

void Registration::cancel()
{
    std::lock_guard lock(callMutex);
    active = false;
}

template <class Match>
std::vector<RegistrationPtr> Registry::take(Match match)
{
    std::vector<RegistrationPtr> taken;
    std::lock_guard lock(mutex);
    for (auto& [name, list] : observers) {
        if (!list || std::none_of(list->begin(), list->end(), [&](const auto& r) { return match(*r); }))
            continue;
        auto kept = std::make_shared<List>();
        for (const auto& registration : *list) {
            if (match(*registration))
                taken.push_back(registration);
            else
                kept->push_back(registration);
        }
        list = std::move(kept);
    }
    return taken;
}

namespace {

void cancelAll(const std::vector<RegistrationPtr>& registrations)
{
    for (const auto& registration : registrations)
        registration->cancel();
}

void hand(const RegistrationPtr& registration, const Payload& payload)
{
    if (registration->delivery == Delivery::MainThread)
        performOnMainThread([registration, payload] { registration->invoke(payload); });
    else
        registration->invoke(payload);
}

} // namespace

} // namespace detail

Subscription::Subscription(std::weak_ptr<detail::Registry> registry, std::vector<detail::RegistrationPtr> registrations)
    : registry_(std::move(registry)), registrations_(std::move(registrations))
{
}

Subscription::~Subscription() { reset(); }

Subscription::Subscription(Subscription&& other) noexcept
    : registry_(std::move(other.registry_)), registrations_(std::move(other.registrations_))
{
    other.registrations_.clear();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        registry_ = std::move(other.registry_);
        registrations_ = std::move(other.registrations_);
        other.registrations_.clear();
    }
    return *this;
}

void Subscription::reset()
{
    auto mine = std::move(registrations_);
    registrations_.clear();
    if (const auto registry = registry_.lock()) {
        registry->take([&mine](const detail::Registration& registration) {
            return std::any_of(mine.begin(), mine.end(), [&](const auto& own) { return own.get() == &registration; });
        });
    }
    registry_.reset();
    detail::cancelAll(mine);
}

EventBus::EventBus() : registry_(std::make_shared<detail::Registry>()), inbox_(std::make_shared<detail::Inbox>()) {}

EventBus::~EventBus()
{
    // Work not yet done is dropped, as the queue drops its queued tasks; the
    // items are let go outside the lock, since their payloads may post.
    std::vector<detail::Inbox::Item> dropped;
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->closed = true;
        dropped.swap(inbox_->items);
    }
    dropped.clear();
    // The delivery task reads the registrations: stop it before they go.
    queue.stop();
}

void EventBus::registerObserver(EventName name, void* observer, Callback callback, bool onMainThread)
{
    add({std::make_shared<detail::Registration>(
        name, observer, onMainThread ? Delivery::MainThread : Delivery::BusQueue,
        [callback = std::move(callback)](EventName, const Payload& payload) { callback(payload); })});
}

void EventBus::removeObserver(EventName name, void* observer)
{
    detail::cancelAll(registry_->take([&](const detail::Registration& registration) {
        return registration.name == name && registration.observer == observer;
    }));
}

void EventBus::removeObserver(void* observer)
{
    detail::cancelAll(
        registry_->take([&](const detail::Registration& registration) { return registration.observer == observer; }));
}

Subscription EventBus::subscribe(const std::vector<EventName>& names, Handler handler, Delivery delivery)
{
    std::vector<detail::RegistrationPtr> registrations;
    for (const auto name : names)
        registrations.push_back(std::make_shared<detail::Registration>(name, nullptr, delivery, handler));
    add(registrations);
    return Subscription(registry_, std::move(registrations));
}

void EventBus::add(const std::vector<detail::RegistrationPtr>& registrations)
{
    std::vector<detail::RegistrationPtr> late;
    {
        // Under the registry's lock a push is either delivered to the new
        // registration or counted before it: none falls between the two.
        std::lock_guard lock(registry_->mutex);
        for (const auto& registration : registrations) {
            auto& list = registry_->observers[registration->name];
            // An observer's second registration for a name is ignored.
            if (list && registration->observer && std::any_of(list->begin(), list->end(), [&](const auto& other) {
                    return other->observer == registration->observer;
                }))
                continue;
            auto grown =
                list ? std::make_shared<detail::Registry::List>(*list) : std::make_shared<detail::Registry::List>();
            grown->push_back(registration);
            list = std::move(grown);
            if (registry_->delivered[registration->name] > 0)
                late.push_back(registration);
        }
    }
    if (!late.empty())
        post({registrations.front()->name, nullptr, std::move(late)});
}

void EventBus::setCatchUp(EventName name, CatchUp catchUp)
{
    std::lock_guard lock(catchUpMutex_);
    if (catchUp)
        catchUps_[name] = std::move(catchUp);
    else
        catchUps_.erase(name);
}

void EventBus::clearCatchUps()
{
    std::lock_guard lock(catchUpMutex_);
    catchUps_.clear();
}

void EventBus::catchUp(const std::vector<detail::RegistrationPtr>& late)
{
    std::vector<std::pair<detail::RegistrationPtr, Payload>> handed;
    {
        std::lock_guard lock(catchUpMutex_);
        for (const auto& registration : late) {
            const auto found = catchUps_.find(registration->name);
            if (found == catchUps_.end())
                continue;
            try {
                for (auto& payload : found->second())
                    handed.emplace_back(registration, std::move(payload));
            } catch (...) {
                logDroppedException("event " + std::to_string(static_cast<int>(registration->name)) + " catch-up");
            }
        }
    }
    // As in deliver: a callback may end the bus.
    for (const auto& [registration, payload] : handed)
        detail::hand(registration, payload);
}

void EventBus::pushEvent(EventName name, Payload payload) { post({name, std::move(payload), {}}); }

void EventBus::post(detail::Inbox::Item item)
{
    {
        std::lock_guard lock(inbox_->mutex);
        if (inbox_->closed)
            return;
        inbox_->items.push_back(std::move(item));
        if (inbox_->draining)
            return;
        inbox_->draining = true;
    }
    // Posted at once: the queue wakes its worker for it.
    if (!queue.async([this, inbox = inbox_] { drain(inbox); })) {
        std::lock_guard lock(inbox_->mutex);
        inbox_->draining = false;
    }
}

void EventBus::drain(const std::shared_ptr<detail::Inbox>& inbox)
{
    std::vector<detail::Inbox::Item> batch;
    for (;;) {
        batch.clear();
        {
            std::lock_guard lock(inbox->mutex);
            if (inbox->closed || inbox->items.empty()) {
                inbox->draining = false;
                return;
            }
            batch.swap(inbox->items);
        }
        for (auto& slot : batch) {
            // A callback may end the bus: from then on `this` is not touched.
            if (inbox->closed)
                return;
            // Taken out of the batch, so that its payload, which may hold the
            // last reference to a pedal, goes as soon as it has been handed
            // out, not when the items behind it have.
            const auto item = std::move(slot);
            // One item that throws is dropped; the others still go.
            try {
                if (item.late.empty())
                    deliver(item.name, item.payload);
                else
                    catchUp(item.late);
            } catch (...) {
                logDroppedException("event bus task");
            }
        }
    }
}

void EventBus::deliver(EventName name, const Payload& payload)
{
    std::shared_ptr<const detail::Registry::List> list;
    {
        std::lock_guard lock(registry_->mutex);
        ++registry_->delivered[name];
        if (const auto found = registry_->observers.find(name); found != registry_->observers.end())
            list = found->second;
    }
    if (!list)
        return;
    // From here on only the list read under the lock is used: a callback may
    // end the bus, or change its lists, which replaces them.
    for (const auto& registration : *list)
        detail::hand(registration, payload);
}

} // namespace DC::Events
