/*
 * Subscribes the interactor's handlers to the device manager's bus, with delivery on the main
 * thread. The subscription objects held in the vector are the only record of being subscribed:
 * start() fills it, close() empties it.
 */
#include "Controllers/PedalHistory/PedalHistoryInterractor.h"

#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"

using DC::Events::Delivery;
using DC::Events::EventName;

void PedalHistoryInterractor::start()
{
    const auto manager = deviceManager();
    // A filled vector means start() has already run, so a second call adds no duplicate handlers.
    if (!manager || !subscriptions_.empty())
        return;
    auto& bus = manager->eventBus;
    subscriptions_.push_back(DC::Events::subscribe<EventName::PedalHistoryUpdate>(
        bus,
        [this](const auto& record) { pedalHistoryUpdateSelector(record.device, record.history, record.completion); },
        Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::SingleHistoryAdded>(
        bus, [this](const auto& record) { singleHistoryAddedSelector(record.device, record.entry); },
        Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::SingleHistoryRewrited>(
        bus, [this](const auto& record) { singleHistoryRewritedSelector(record.device, record.entry, record.index); },
        Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceListUpdate>(
        bus, [this](const auto& record) { deviceListUpdateSelector(record.deviceList); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceConnectionUpdated>(
        bus, [this](const auto& record) { deviceConnectionUpdatedSelector(record.device); }, Delivery::MainThread));
}

// Destroying the subscription objects is what ends them. The vector is empty afterwards, so
// start() can subscribe afresh; a repeated call, such as the destructor's after an explicit one,
// does nothing.
void PedalHistoryInterractor::close() { subscriptions_.clear(); }
