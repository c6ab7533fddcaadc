/*
 * Switches the device to another preset and keeps the live state, the slot list and the changed
 * flags in step. setCurrentPreset loads the live state first, then resets the change tracking,
 * sends the preset to the pedal unless it came from there, records the selection and notifies
 * last. detectInitialChanges compares a live preset with its slot and lets the live one win, while
 * fillFromCurrentState replaces a slot by a copy of the live preset. The changed flag lives in the
 * slot, in the live state and in the device, so these methods set them together.
 */
#include "DeviceManager/Device/BaseDevice.h"

#include "Logger.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

namespace DC {

namespace {

bool isKavrinthType(std::int32_t type) { return DeviceTypes::isKavrinthDevice(static_cast<DeviceType>(type)); }

// The least comparison of a live preset with its slot: values and engine.
bool presetsDiffer(const Preset& a, const Preset& b)
{
    return PresetOps::getParameters(a) != PresetOps::getParameters(b) || PresetOps::engine(a) != PresetOps::engine(b);
}

} // namespace

// Works on a snapshot of the list, but the slots in the result are the shared ones. `numbers` is
// appended to and not cleared, so it should arrive empty.
BaseDevice::Slots BaseDevice::changedSlots(std::vector<std::uint16_t>& numbers) const
{
    Slots changed;
    for (const auto& [number, slot] : mPresetList.snapshot()) {
        if (slot && slot->getIsChanged()) {
            changed[number] = slot;
            numbers.push_back(number);
        }
    }
    return changed;
}

void BaseDevice::setCurrentPreset(std::shared_ptr<Preset> preset, bool byUser, Source source, bool silent)
{
    if (!mCurrentState)
        return;
    // A byte-opcode preset whose stored time is 0 is repaired in place (the
    // document then holds 1); the repaired preset is what reaches the pedal.
    // The pedal's slot is not overwritten with the live state for it.
    if (preset && isKavrinthType(PresetOps::deviceType(*preset)))
        PresetOps::repairKavrinthTime(*preset);

    // A null preset changes neither the live state nor the history nor the pedal; only the
    // observers are told.
    if (!preset) {
        log.op(MidiLog::Operation::PresetSetAsCurrent, *this)
            << "Set to null byUser=" << (byUser ? 1 : 0) << " source=" << source;
        notifyCurrentPreset(std::string());
        notifyCurrentState("BaseDevice::setCurrentPreset", false, false);
        return;
    }
    log.op(MidiLog::Operation::PresetSetAsCurrent, *this) << "byUser=" << (byUser ? 1 : 0) << " source=" << source;

    const auto number = PresetOps::number(*preset);
    const bool liveIndex = mInfo && number == mInfo->curentStateIndex;
    // A blank preset at the live state's own index takes the other branch, so it is not renamed.
    if (PresetOps::isBlank(*preset) && !liveIndex) {
        mCurrentState->setCurrentPreset(preset, source);
        // Runs after setCurrentPreset so that the generated name replaces the loaded one: number 7
        // becomes "Preset 7".
        mCurrentState->updateCurrentPresetAsBlank(preset, "Preset " + std::to_string(number), number);
        mCurrentState->hasUnsavedChanges(PresetOps::isChanged(preset), "BaseDevice::setCurrentPreset:1");
        notifyDevicePresetSelected(number);
    } else {
        // A negative current number leaves the live preset as it is, yet the steps below still
        // run.
        if (mCurrentState->mCurrentPresetNumber.load() >= 0)
            mCurrentState->setCurrentPreset(preset, source);
        // The list key has 16 bits, so 65536 would wrap round to slot 0 without this test.
        if (number >= 0 && number <= 0xFFFF) {
            const auto slot = mPresetList.find(static_cast<std::uint16_t>(number));
            if (slot && *slot) {
                // The flag is taken from the slot in the list and not from the preset passed in,
                // which may be a separate object.
                const bool changed = (*slot)->getIsChanged();
                mCurrentState->hasUnsavedChanges(changed, "BaseDevice::setCurrentPreset:3");
                markChanged(changed);
            }
        }
    }

    {
        // The last values and the pending changes are reset under one lock, so no holder of it
        // sees new values beside old pending changes.
        std::lock_guard lock(mHistoryChangesMutex);
        for (const auto& [id, value] : mCurrentState->getCurrentStatePresetIDMap())
            mLastParameterValues.set(id, value);
        mPendingChanges.clear();
    }

    // A preset reported by the pedal itself is not sent back to it.
    if (source == Source::APP || source == Source::DEVICE_STORAGE) {
        mPollSkipRounds = 5;
        setCurrentPresetMidiDevice(preset, false);
    }

    // Only a selection by the user enters the history, and only on a real pedal that is not a JQ
    // device. The time of a legacy pedal is set before the entry is added.
    if (byUser) {
        std::vector<std::uint16_t> numbers;
        const auto changed = changedSlots(numbers);
        if (!mIsVirtual.load() && !DeviceTypes::isJQDevice(mDeviceType.load())) {
            if (isLegacyPedal())
                setCurrentPresetTime(PresetOps::getTime(*preset));
            mHistory.addPresetSelected(number, preset, mCurrentState->getCurrentStateIDMap(), changed, numbers);
            notifyPedalHistoryUpdated(nullptr);
        }
    }

    // Silent leaves out only the notifications below; the history update above has already gone
    // out.
    if (silent)
        return;
    refreshInterface();
    if (source == Source::DEVICE)
        notifyCurrentPreset("BaseDevice::setCurrentPreset:1", mChanged.load());
    else
        notifyCurrentPreset("BaseDevice::setCurrentPreset:2", PresetOps::isChanged(preset));
    notifyCurrentState("BaseDevice::setCurrentPreset", true, false);
}

// Settles whether the slot counts as edited. Different values or `editedSince` flag it unless it
// is reserved or mInfo is null. If neither holds, the slot's flag stays as it was, while the flags
// of the device and the live state are cleared.
void BaseDevice::detectInitialChanges(const std::shared_ptr<Preset>& live, const std::shared_ptr<PedalPreset>& slot,
                                      bool takeSlotName, bool editedSince)
{
    std::lock_guard lock(mChangeDetectionMutex);
    // Without both presets nothing is compared, so the flag stays as it is.
    if (!live || !slot || !mCurrentState)
        return;
    if (takeSlotName)
        live->setName(slot->getName(), true);
    bool changed = false;
    const bool differ = presetsDiffer(*live, *slot);
    if (differ || editedSince) {
        changed = mInfo && !mInfo->isReservedSlot(PresetOps::number(*slot));
        slot->setIsChanged(changed, "BaseDevice::detectInitialChanges");
    }
    if (differ) {
        // The live document goes in first and the name after it, so the name held by the live
        // state is the one that stays.
        PresetOps::setJson(*slot, PresetOps::json(*live));
        PresetOps::setEngine(*slot, PresetOps::engine(*live));
        const auto name = mCurrentState->getPresetName();
        if (!name.empty())
            slot->setName(name, true);
    }
    mChanged = changed;
    mCurrentState->hasUnsavedChanges(changed, "BaseDevice::detectInitialChanges");
    markChanged(changed);
    updateWriteAwailability();
}

// Sends the present data to the observers again without changing the preset, then resets the
// active control.
void BaseDevice::deviceBecomeCurrent()
{
    refreshInterface();
    notifyEditorInfo(mEditorInfo);
    notifyPedalHistoryUpdated(nullptr);
    notifyCurrentState("BaseDevice::deviceBecomeCurrent", true, false);
    notifyCurrentPreset("BaseDevice::deviceBecomeCurrent");
    setActiveControl("none");
}

void BaseDevice::saveCurrentStateToCurrentPreset()
{
    if (!mCurrentState || mCurrentState->isCurrentPresetEmpty()) {
        DCLog("Save current state to preset but there is No preset!");
        return;
    }
    mCurrentState->updatePresetFromCurrentState();
}

std::shared_ptr<Preset> BaseDevice::getCurrentPreset() const
{
    return mCurrentState ? mCurrentState->currentPresetCopy() : nullptr;
}

Source BaseDevice::getCurrentPresetSource() const
{
    return mCurrentState ? mCurrentState->getPresetSource() : Source::UNKNOWN;
}

// Builds a new slot from the live preset but gives it the old name, number and uuid, so it keeps
// its identity in the list. The caller's pointer is moved to the new object; other holders of the
// old pointer keep the old slot.
void BaseDevice::fillFromCurrentState(std::shared_ptr<PedalPreset>& slot)
{
    if (!slot || !mCurrentState)
        return;
    const auto current = mCurrentState->currentPresetCopy();
    if (!current)
        return;
    const auto name = slot->getName();
    const auto number = PresetOps::number(*slot);
    const auto id = slot->uuid;
    auto replacement = PresetOps::makeSlot(*current);
    replacement->setName(name, true);
    PresetOps::setNumber(*replacement, number);
    PresetOps::setUuid(*replacement, id);
    if (number >= 0 && number <= 0xFFFF)
        mPresetList.set(static_cast<std::uint16_t>(number), replacement);
    slot = replacement;
}

void BaseDevice::setActiveControl(const std::string& id)
{
    // This id is ignored, so the control that was active before stays active.
    if (id == "19")
        return;
    {
        std::lock_guard lock(mTextMutex);
        mActiveControl = id;
    }
    // Called after the lock has ended, so that code reached from here can use getActiveControl,
    // which takes the same mutex.
    updateActiveControlValueFromCurrentState();
}

std::string BaseDevice::getActiveControl() const
{
    std::lock_guard lock(mTextMutex);
    return mActiveControl;
}

} // namespace DC
