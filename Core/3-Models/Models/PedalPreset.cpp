/*
 * Adds two flags to a preset, changed and slot edit, and guards them with one mutex shared by all
 * pedal presets. Clearing the changed flag clears the slot edit too, and marking a change ends the
 * blank state.
 */
#include "Models/PedalPreset.h"

std::mutex pedalPresetMutex;

PedalPreset::PedalPreset() { isBlank = true; }

PedalPreset::PedalPreset(CoreTypes::UUID id) : Preset(std::move(id)) { isBlank = true; }

PedalPreset::PedalPreset(const std::shared_ptr<Preset>& source)
{
    if (!source)
        return;
    setName(source->getName(), false);
    engine = source->engine;
    shareDocumentOf(*source);
    number = source->number.load();
    deviceType = source->deviceType;
    uuid = source->uuid;
    isBlank = source->isBlank;
    setMembersFilledIn(source->membersFilledIn());
}

Preset::Values PedalPreset::getParameters() const
{
    std::lock_guard lock(pedalPresetMutex);
    return Preset::getParameters();
}

bool PedalPreset::getIsChanged() const
{
    std::lock_guard lock(pedalPresetMutex);
    return isChanged;
}

void PedalPreset::setIsChanged(bool changed, const std::string& /*reason*/)
{
    std::lock_guard lock(pedalPresetMutex);
    isChanged = changed;
    if (!changed)
        isSlotEdit = false;
    if (changed && isBlank)
        isBlank = false;
}

void PedalPreset::markSlotEdit(const std::string& reason)
{
    // Called before the lock is taken: it locks the same mutex, which is not recursive, so the
    // other order would deadlock.
    setIsChanged(true, reason);
    std::lock_guard lock(pedalPresetMutex);
    isSlotEdit = true;
}

bool PedalPreset::getIsSlotEdit() const
{
    std::lock_guard lock(pedalPresetMutex);
    return isSlotEdit;
}

std::shared_ptr<PedalPreset> PedalPreset::copyWithUUID() const
{
    std::lock_guard lock(pedalPresetMutex);
    // The converting constructor leaves both flags at false, so they are carried over by hand
    // under the lock.
    auto copy = std::make_shared<PedalPreset>(Preset::copyWithUUID());
    copy->isChanged = isChanged;
    copy->isSlotEdit = isSlotEdit;
    return copy;
}
