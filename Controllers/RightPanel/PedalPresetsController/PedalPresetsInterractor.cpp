/*
 * Passes the preset list's read and write requests to whichever pedal is current at the moment of
 * the call, keeping nothing between calls.
 */
#include "Controllers/RightPanel/PedalPresetsController/PedalPresetsInterractor.h"

#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"

PedalPresetsInterractor::DevicePtr PedalPresetsInterractor::currentDevice()
{
    const auto manager = Core::Instance()->deviceManager.load();
    return manager ? manager->getCurrentDevice() : nullptr;
}

void PedalPresetsInterractor::readPedalPresetRequest()
{
    if (const auto device = currentDevice())
        device->readAndUpdatePresetList();
}

void PedalPresetsInterractor::writePedalPresetRequest()
{
    // Holding the shared pointer keeps this pedal alive through the write, even if another one
    // becomes current meanwhile.
    const auto device = currentDevice();
    if (!device)
        return;
    device->writeAndUpdatePresetList();
    if (const auto manager = Core::Instance()->deviceManager.load())
        DC::Events::publish<DC::Events::EventName::PresetChangedBadgeUpdated>(manager->eventBus,
                                                                             DTO::PresetChangedBadgeDTO{false, nullptr});
}
