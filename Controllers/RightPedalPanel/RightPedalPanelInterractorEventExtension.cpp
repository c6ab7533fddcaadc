#include "Controllers/RightPedalPanel/RightPedalPanelInterractor.h"

#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"

#include <utility>
#include <vector>

namespace {

using DC::Events::EventName;
using DC::Events::recordOf;

// The seven events, in the order they are subscribed.
const std::vector<EventName>& rightPanelEvents()
{
    static const auto& events = *new std::vector<EventName>{
        EventName::CurrentDeviceChanges, EventName::DeviceConnectionUpdated, EventName::PedalPanelEvent202,
        EventName::PresetListUpdate,     EventName::TimeFormatUpdated,       EventName::WriteButtonState,
        EventName::DeviceChannelChanged,
    };
    return events;
}

} // namespace

void RightPedalPanelInterractor::subscribe()
{
    const auto manager = deviceManager();
    if (!manager || subscribed_)
        return;
    subscribedManager_ = manager;
    subscribed_ = true;
    auto& bus = manager->eventBus;
    bus.registerObserver(
        EventName::CurrentDeviceChanges, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::CurrentDeviceChanges>(payload))
                deviceUpdatedSelector(record->device);
        },
        true);
    bus.registerObserver(
        EventName::DeviceConnectionUpdated, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::DeviceConnectionUpdated>(payload))
                deviceConnectionUpdatedSelector(record->device);
        },
        true);
    bus.registerObserver(
        EventName::PedalPanelEvent202, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::PedalPanelEvent202>(payload))
                updatePrompted(record->device);
        },
        true);
    bus.registerObserver(
        EventName::PresetListUpdate, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::PresetListUpdate>(payload))
                presetListUpdateSelector(record->device);
        },
        true);
    bus.registerObserver(
        EventName::TimeFormatUpdated, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::TimeFormatUpdated>(payload))
                displayModeUpdatedSelector(record->device, record->displayModeIndex);
        },
        true);
    bus.registerObserver(
        EventName::WriteButtonState, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::WriteButtonState>(payload))
                writeButtonStateSelector(record->device, record->isEnabled);
        },
        true);
    bus.registerObserver(
        EventName::DeviceChannelChanged, this,
        [this](DC::Events::Payload payload) {
            if (const auto* record = recordOf<EventName::DeviceChannelChanged>(payload))
                deviceChannelUpdated(record->device, record->channel);
        },
        true);
}

void RightPedalPanelInterractor::unsubscribe()
{
    if (!subscribed_)
        return;
    subscribed_ = false;
    const auto manager = subscribedManager_.lock();
    if (!manager)
        return;
    // The bus's remove-everything call removes nothing: one event at a time.
    for (EventName name : rightPanelEvents())
        manager->eventBus.removeObserver(name, this);
}
