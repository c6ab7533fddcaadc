/*
 * Connects the interactor to the event bus of the device manager and disconnects it again. Each
 * registered callback unpacks its payload into a typed record and hands the fields to the matching
 * selector. The observer is identified by its own address, which is also the key for removal. The
 * callbacks hold a plain pointer to the object, so close() has to run before the object goes away.
 */
#include "Controllers/PedalHistory/PedalHistoryControllerInterractor.h"

#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"

namespace {

using DC::Events::EventName;
using DC::Events::recordOf;

// Must name the same events that start() registers, since close() removes just these. The vector
// is allocated once and never freed, so it stays usable while statics are being destroyed at exit.
const std::vector<EventName>& historyEvents()
{
    static const auto& events = *new std::vector<EventName>{
        EventName::PedalHistoryUpdate, EventName::SingleHistoryAdded,      EventName::SingleHistoryRewrited,
        EventName::DeviceListUpdate,   EventName::DeviceConnectionUpdated,
    };
    return events;
}

} // namespace

void PedalHistoryControllerInterractor::start()
{
    const auto manager = deviceManager();
    if (!manager || subscribed_)
        return;
    // Remembers the manager that was subscribed to, so that close() unregisters from that one even
    // if deviceManager() later returns another.
    subscribedManager_ = manager;
    subscribed_ = true;
    auto& bus = manager->eventBus;
    bus.registerObserver(
        EventName::PedalHistoryUpdate, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::PedalHistoryUpdate>(payload))
                pedalHistoryUpdateSelector(record->device, record->history, record->completion);
        },
        true);
    bus.registerObserver(
        EventName::SingleHistoryAdded, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::SingleHistoryAdded>(payload))
                singleHistoryAddedSelector(record->device, record->entry);
        },
        true);
    bus.registerObserver(
        EventName::SingleHistoryRewrited, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::SingleHistoryRewrited>(payload))
                singleHistoryRewritedSelector(record->device, record->entry, record->index);
        },
        true);
    bus.registerObserver(
        EventName::DeviceListUpdate, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::DeviceListUpdate>(payload))
                deviceListUpdateSelector(record->deviceList);
        },
        true);
    bus.registerObserver(
        EventName::DeviceConnectionUpdated, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::DeviceConnectionUpdated>(payload))
                deviceConnectionUpdatedSelector(record->device);
        },
        true);
}

void PedalHistoryControllerInterractor::close()
{
    if (!subscribed_)
        return;
    subscribed_ = false;
    // A manager that is already gone took its bus along, so there is nothing to remove.
    if (const auto manager = subscribedManager_.lock())
        for (EventName name : historyEvents())
            manager->eventBus.removeObserver(name, this);
}
