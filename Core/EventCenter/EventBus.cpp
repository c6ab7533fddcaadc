/*
 * Keeps a list of observers per event name and delivers pushes to them later. pushEvent only
 * queues a task; deliver copies the list under the mutex and calls the observers after releasing
 * it, so a callback may register or remove observers without deadlock. A removal therefore counts
 * from the next copy on, not for a delivery already under way.
 */
#include "EventCenter/EventBus.h"

#include "Utils/ThreadPool.h"

#include <algorithm>

namespace DC::Events {

EventBus::~EventBus()
{
    // The delivery task reads the registrations: stop it before they go.
    queue.stop();
}

void EventBus::registerObserver(EventName name, void* observer, Callback callback, bool onMainThread)
{
    std::lock_guard lock(mutex);
    auto& list = observers[name];
    // The first registration wins, keeping its callback and its choice of thread.
    for (const auto& process : list)
        if (process.observer == observer)
            return;
    list.push_back(EventProcess{observer, onMainThread, std::move(callback)});
}

void EventBus::removeObserver(EventName name, void* observer)
{
    std::lock_guard lock(mutex);
    auto found = observers.find(name);
    if (found == observers.end())
        return;
    auto& list = found->second;
    auto it =
        std::find_if(list.begin(), list.end(), [observer](const EventProcess& p) { return p.observer == observer; });
    if (it != list.end())
        list.erase(it);
}

void EventBus::removeObserver(void* observer)
{
    std::lock_guard lock(mutex);
    for (auto& [name, list] : observers)
        std::erase_if(list, [observer](const EventProcess& p) { return p.observer == observer; });
}

void EventBus::pushEvent(EventName name, Payload payload)
{
    queue.async([this, name, payload = std::move(payload)] { deliver(name, payload); });
}

void EventBus::deliver(EventName name, const Payload& payload)
{
    std::vector<EventProcess> list;
    {
        std::lock_guard lock(mutex);
        list = observers[name];
    }
    for (const auto& process : list) {
        if (process.onMainThread) {
            // Captured by value, since the task may run after this list is gone.
            performOnMainThread([process, payload] { process.callback(payload); });
            continue;
        }
        // One observer that throws must not keep the push from the others.
        try {
            process.callback(payload);
        } catch (...) {
        }
    }
}

} // namespace DC::Events
