#pragma once

#include "DispatchQueue/DispatchQueue.h"
#include "EventCenter/EventName.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace DC::Events {

// The payload of a push: the record type the catalogue pairs with the event
// number (see EventCenter/DTO.h), or an empty pointer where it says so.
using Payload = std::shared_ptr<void>;
using Callback = std::function<void(Payload)>;

struct EventProcess {
    void* observer = nullptr; // a key only; never dereferenced
    bool onMainThread = false;
    Callback callback;
};

// Publish/subscribe hub. Every push is delivered asynchronously, on the bus's
// own queue or on the main thread, as each observer chose when it registered.
class EventBus {
public:
    EventBus() = default;
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // A second registration of the same observer for one name is ignored.
    void registerObserver(EventName name, void* observer, Callback callback, bool onMainThread);
    void removeObserver(EventName name, void* observer);
    // Removes the observer's registrations for every name.
    void removeObserver(void* observer);
    void pushEvent(EventName name, Payload payload);

private:
    void deliver(EventName name, const Payload& payload);

    DispatchQueue queue;
    std::map<EventName, std::vector<EventProcess>> observers;
    std::mutex mutex;
};

} // namespace DC::Events
