/*
 * Updates a device's preset lists after the pedal has taken a save: the stored list records what
 * the pedal holds, and an edited slot that was left is put back from it.
 */
#include "DeviceManager/Device/SavedSlot.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

namespace DC {

void rememberStoredSlot(BaseDevice& device, std::uint16_t slot)
{
    if (const auto listed = device.mPresetList.find(slot); listed && *listed)
        device.mStoredPresetList.set(slot, PresetOps::copySlot(**listed));
}

std::shared_ptr<PedalPreset> leaveForSavedSlot(BaseDevice& device, std::int32_t left, std::uint16_t slot)
{
    rememberStoredSlot(device, slot);
    // A left of 70000 would become 4464 in the cast below, and a negative one names no slot; both
    // skip the restore, as does saving into the current slot.
    if (left >= 0 && left <= 0xFFFF && left != slot) {
        const auto key = static_cast<std::uint16_t>(left);
        const auto listed = device.mPresetList.find(key);
        const auto stored = device.mStoredPresetList.find(key);
        // Only a slot whose content the pedal is known to hold goes back to it.
        if (listed && *listed && (*listed)->getIsChanged() && stored && *stored)
            device.mPresetList.replace(key, PresetOps::copySlot(**stored));
    }
    device.notifyPresets();
    const auto saved = device.mPresetList.find(slot);
    if (!saved || !*saved)
        return nullptr;
    if (device.mCurrentState)
        device.mCurrentState->setSourcePresetId(PresetOps::uuid(**saved));
    return *saved;
}

} // namespace DC
