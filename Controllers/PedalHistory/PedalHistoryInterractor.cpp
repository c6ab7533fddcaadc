/*
 * Keeps a copy of the current pedal's history and passes changes on to the presenter. Events about
 * another pedal are dropped, and the held entries are updated before the presenter hears of it, so
 * both show the same list. Restore requests go the other way, straight to the current pedal.
 */
#include "Controllers/PedalHistory/PedalHistoryInterractor.h"

#include "Core.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"

PedalHistoryInterractor::~PedalHistoryInterractor() { close(); }

std::shared_ptr<DeviceManager> PedalHistoryInterractor::deviceManager()
{
    return Core::Instance()->deviceManager.load();
}

PedalHistoryInterractor::DevicePtr PedalHistoryInterractor::currentDevice()
{
    const auto manager = deviceManager();
    return manager ? manager->currentPedal() : nullptr;
}

// A null device is never current, not even while no pedal is selected and both pointers would
// compare equal.
bool PedalHistoryInterractor::isCurrent(const DevicePtr& device) { return device && device == currentDevice(); }

void PedalHistoryInterractor::historyActivate(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= model_.entries.size())
        return;
    if (const auto device = currentDevice())
        device->selectHistory(index);
}

void PedalHistoryInterractor::pedalHistoryUpdateSelector(const DevicePtr& device,
                                                         const std::vector<PedalHistoryModel>& entries,
                                                         const std::function<void()>& completion)
{
    // An update for another pedal is ignored entirely; its completion is not called either.
    if (!isCurrent(device))
        return;
    // The position comes from the pedal itself, as the event brings only the entries.
    model_.selectedIndex = device->getSelectedHistoryIndex();
    model_.entries = entries;
    if (presenter_) {
        // The presenter reads a copy, so a change of model_ during the report cannot alter the
        // list it is working through.
        const PedalHistoryPanelModel copy = model_;
        presenter_->historyUpdated(copy);
        presenter_->currentDeviceConnectionUpdated(device->isHardwareConnected());
    }
    if (completion)
        completion();
}

void PedalHistoryInterractor::singleHistoryAddedSelector(const DevicePtr& device, const PedalHistoryModel& entry)
{
    if (!isCurrent(device) || !device->isHardwareConnected())
        return;
    // selectedIndex stays as it was; only a full update refreshes it.
    model_.entries.push_back(entry);
    if (presenter_)
        presenter_->historyAdded(entry);
}

void PedalHistoryInterractor::singleHistoryRewritedSelector(const DevicePtr& device, const PedalHistoryModel& entry,
                                                            std::int32_t index)
{
    if (!isCurrent(device) || !device->isHardwareConnected())
        return;
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
    // beyond the list.
    if (static_cast<std::uint32_t>(index) >= model_.entries.size())
        return;
    model_.entries[static_cast<std::size_t>(index)] = entry;
    if (presenter_)
        presenter_->historyRewrited(entry, index);
}

void PedalHistoryInterractor::deviceListUpdateSelector(const std::vector<DevicePtr>& devices)
{
    // Only the view is cleared: the entries held stay.
    if (devices.empty() && presenter_)
        presenter_->clearHistoryList();
}

void PedalHistoryInterractor::deviceConnectionUpdatedSelector(const DevicePtr& device)
{
    if (isCurrent(device) && presenter_)
        presenter_->currentDeviceConnectionUpdated(device->isHardwareConnected());
}
