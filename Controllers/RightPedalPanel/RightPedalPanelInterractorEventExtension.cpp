/*
 * Ties the interactor to the device manager's event bus: seven subscriptions unpack an event's
 * record and pass its fields to the interactor's handlers, with delivery asked for on the main
 * thread. The handles gathered in subscriptions_ keep the listening going and also mark that it
 * has begun.
 */
#include "Controllers/RightPedalPanel/RightPedalPanelInterractor.h"

#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"

using DC::Events::Delivery;
using DC::Events::EventName;

void RightPedalPanelInterractor::subscribe()
{
    const auto manager = deviceManager();
    // A filled list means the handlers are in place, so a repeated call returns before an event
    // could be handled twice. Without a manager the list stays empty, and a later call can still
    // subscribe.
    if (!manager || !subscriptions_.empty())
        return;
    auto& bus = manager->eventBus;
    subscriptions_.push_back(DC::Events::subscribe<EventName::CurrentDeviceChanges>(
        bus, [this](const auto& record) { deviceUpdatedSelector(record.device); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceConnectionUpdated>(
        bus, [this](const auto& record) { deviceConnectionUpdatedSelector(record.device); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::PedalPanelEvent202>(
        bus, [this](const auto& record) { updatePrompted(record.device); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::PresetListUpdate>(
        bus, [this](const auto& record) { presetListUpdateSelector(record.device); }, Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::TimeFormatUpdated>(
        bus, [this](const auto& record) { displayModeUpdatedSelector(record.device, record.displayModeIndex); },
        Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::WriteButtonState>(
        bus, [this](const auto& record) { writeButtonStateSelector(record.device, record.isEnabled); },
        Delivery::MainThread));
    subscriptions_.push_back(DC::Events::subscribe<EventName::DeviceChannelChanged>(
        bus, [this](const auto& record) { deviceChannelUpdated(record.device, record.channel); },
        Delivery::MainThread));
}

// Dropping the handles ends the lambdas' use of this, and the emptied list lets subscribe() run
// again.
void RightPedalPanelInterractor::unsubscribe() { subscriptions_.clear(); }
