/*
 * Records edits in mHistory, announces them, and brings the device back to a chosen entry. A
 * parameter change is turned into display text, stored according to its target, and announced as
 * an added entry, a rewritten entry or a full list, depending on what the history did with it.
 * Selecting an entry queues a restore on mCommandQueue, which rebuilds the preset list, the
 * working state and the hardware in that order. Restoring also moves the comparison baselines, so
 * that restored values are not recorded as new edits.
 */
#include "DeviceManager/Device/BaseDevice.h"

#include "Utils/DroppedException.h"
#include "Registry/ValueMapper.h"
#include "DeviceManager/MidiProtocol.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "DeviceManager/Device/DCHelper.h"
#include "Utils/ThreadPool.h"

#include <algorithm>

namespace DC {

namespace {
// The value is compared as a 64-bit number without narrowing, so 65537 does not match a stored 1
// and a negative number matches nothing.
bool contains(const std::vector<std::uint16_t>& list, std::int64_t value)
{
    return std::any_of(list.begin(), list.end(), [value](std::uint16_t n) { return n == value; });
}
} // namespace

// Tells the history's observers what a parameter's entry did to the history.
void BaseDevice::notifyHistorySaved(const std::optional<HistorySaveResult>& result)
{
    // An empty result means that nothing was recorded, so observers hear nothing.
    if (!result)
        return;
    switch (result->kind) {
    case HistorySaveResult::APPENDED:
        notifyPedalHistoryAdded(result->entry);
        break;
    case HistorySaveResult::REWRITTEN:
        notifyPedalHistoryRewrited(result->index, result->entry);
        break;
    // Any other kind cannot be described by a single entry, so the whole list is sent.
    default:
        notifyPedalHistoryUpdated(nullptr);
        break;
    }
}

// Used by detectPedalChanges, which knows the earlier value. Passing id on lets a continuous
// parameter be shown through its display mapper.
void BaseDevice::notifyHistoryAfterParameterChanged(const std::string& id, std::int32_t value, std::int32_t previous)
{
    if (mInfo && mInfo->isHistoryExcluded(id))
        return;
    // No entry index is negative, so after this a selectHistory call for the entry chosen last is
    // carried out again instead of being dropped as a repeat. An excluded id returns earlier and
    // leaves the selection alone.
    mSelectedHistoryIndex = -5;
    const auto record = DCHelper::getParameteryById(id, mParameters);
    if (!record || !mCurrentState)
        return;
    const auto result = addParameterHistoryEvent(value, previous, record->identifier, record->type,
                                                 mCurrentState->getCurrentStateIDMap(), id);
    notifyHistorySaved(result);
}

// Takes the previous value from the live cell, so the entry shows a real change only if the caller
// has not yet stored the new value there. The empty id passed on makes continuous parameters
// appear as plain numbers.
void BaseDevice::notifyHistoryAfterParameterChanged(const std::string& id, std::int32_t value)
{
    const auto record = DCHelper::getParameteryById(id, mParameters);
    if (!record || !mCurrentState)
        return;
    mSelectedHistoryIndex = -5;
    const auto cell = mCurrentState->getPointerCurrentValue(id);
    if (!cell)
        return;
    const auto result = addParameterHistoryEvent(value, cell->load(), record->identifier, record->type,
                                                 mCurrentState->getCurrentStateIDMap(), std::string());
    notifyHistorySaved(result);
}

// Builds the entry's text by control type, then stores it by target. An empty result means nothing
// was stored: no preset, an unsupported target or type, or a choice value without a label.
std::optional<HistorySaveResult> BaseDevice::addParameterHistoryEvent(std::int32_t value, std::int32_t previous,
                                                                      const std::string& identifier,
                                                                      const std::shared_ptr<DCParameterType>& type,
                                                                      const Values& snapshot, const std::string& id)
{
    mSelectedHistoryIndex = -5;
    if (!mCurrentState)
        return std::nullopt;
    const auto current = mCurrentState->currentPresetCopyWithUUID();
    if (!current)
        return std::nullopt;
    const auto presetNumber = PresetOps::number(*current);
    const auto target = mCurrentState->parameterTarget(identifier);
    if (!target ||
        (*target != DCParamTarget::STATE && *target != DCParamTarget::CONFIG && *target != DCParamTarget::MISC))
        return std::nullopt;
    const bool inverted = isParameterInverted(identifier);
    const auto name = getParameterName(identifier);

    Slots slots;
    std::vector<std::uint16_t> changed;
    // Only STATE entries carry slots. The edited ones are kept with the entry, keyed by the
    // preset's own number, so that restoreHistory can put them back.
    if (*target == DCParamTarget::STATE) {
        for (const auto& [number, slot] : mPresetList.snapshot()) {
            if (slot && slot->getIsChanged()) {
                const auto key = static_cast<std::uint16_t>(PresetOps::number(*slot));
                slots[key] = slot;
                changed.push_back(key);
            }
        }
    }

    if (!type)
        return std::nullopt;
    bool isText = false;
    // Only the STATE calls below pass this on, and a CHOICE control clears it whatever the thread
    // flag says.
    bool force = mHistoryFromThread.load();
    std::string text;
    std::string startText = std::to_string(previous);
    std::string finalText = std::to_string(value);
    switch (type->controlType) {
    case DCControlType::BOOLEAN: {
        const auto* boolean = dynamic_cast<const BooleanDCParameter*>(type.get());
        // If the type object is not a BooleanDCParameter, any nonzero value counts as on.
        const bool on = boolean ? value == boolean->on : value != 0;
        // Inversion flips the label: with on equal to 1, value 1 reads "ON" normally and "OFF" for
        // an inverted parameter.
        text = (on != inverted) ? "ON" : "OFF";
        isText = true;
        break;
    }
    case DCControlType::CHOICE: {
        const auto* choice = dynamic_cast<const ChoiceDCParameter*>(type.get());
        if (!choice)
            return std::nullopt;
        const auto it = choice->choices.find(value);
        if (it == choice->choices.end())
            return std::nullopt;
        text = it->second;
        isText = true;
        force = false;
        break;
    }
    case DCControlType::CONTINUOUS: {
        // Each early break here still records the change, with the raw numbers prepared above as
        // its text.
        if (id.empty())
            break;
        const auto record = mParametersByName.find(id);
        if (record == mParametersByName.end() || !record->second || !record->second->displayMapper)
            break;
        const std::string timeId = DeviceTypes::timeParameterOf(DeviceTypes::DeviceTypeFromFidpid(mFidpid.load()));
        const bool timeParameter = !timeId.empty() && id == timeId;
        // The time parameter is described by the history time and the current time, cut to whole
        // numbers, not by the previous and value arguments.
        if (timeParameter) {
            startText = mapTimeStraight(static_cast<float>(static_cast<int>(historyTime())));
            // The two Decay ids skip the mapper and keep their raw numbers.
            finalText = mapTimeStraight(static_cast<float>(static_cast<int>(currentTime())));
        } else if (id != "[1]Decay" && id != "[2]Decay") {
            startText = record->second->displayMapper->map(previous, -1);
            finalText = record->second->displayMapper->map(value, -1);
        }
        break;
    }
    default:
        return std::nullopt;
    }

    std::optional<HistorySaveResult> result;
    switch (*target) {
    case DCParamTarget::STATE:
        // Text entries store just the new label, while numeric ones store both texts and both
        // values. The CONFIG and MISC branches follow the same split.
        result = isText ? mHistory.addEventParameterChanged(name, text, presetNumber, snapshot, slots, changed, force)
                        : mHistory.addEventParameterChanged(name, startText, finalText, previous, value, presetNumber,
                                                            snapshot, slots, changed, force);
        break;
    case DCParamTarget::CONFIG:
        result = isText ? mHistory.addEventConfigChanged(name, text, presetNumber, snapshot)
                        : mHistory.addEventConfigChanged(name, startText, finalText, previous, value, presetNumber,
                                                         snapshot);
        break;
    default:
        result =
            isText ? mHistory.addEventMiscChanged(name, text, presetNumber, snapshot)
                   : mHistory.addEventMiscChanged(name, startText, finalText, previous, value, presetNumber, snapshot);
        break;
    }

    // Legacy Kavrinth pedals also keep times in their entries, which are filled in after the
    // history has stored the entry.
    if (result && MidiProtocol::isFamily(mFidpid.load(), MidiProtocol::Family::Kavrinth) && isLegacyPedal()) {
        const auto count = mHistory.size();
        if (result->kind == HistorySaveResult::APPENDED && count > 1) {
            // A new entry starts where the one before it ended. With 3 entries the new one is
            // index 2, and the finalTime of index 1 becomes both its start and final time. A lone
            // first entry has no predecessor and is left as stored.
            const auto before = mHistory.entry(count - 2);
            const float t = before ? before->finalTime : 0.0f;
            setHistoryTime(t);
            mHistory.updateEntry(count - 1, [t](PedalHistoryModel& entry) {
                entry.startTime = t;
                entry.finalTime = t;
            });
            // The stored entry and the one in result are both updated, because notifyHistorySaved
            // publishes the latter.
            result->entry.startTime = t;
            result->entry.finalTime = t;
        } else if (result->kind == HistorySaveResult::REWRITTEN && count > 1) {
            // A rewritten entry keeps its start time and only its end moves to the current time.
            const float now = currentTime();
            mHistory.updateEntry(count - 1, [now](PedalHistoryModel& entry) { entry.finalTime = now; });
        }
    }
    return result;
}

void BaseDevice::notifyPedalHistoryAdded(const PedalHistoryModel& entry)
{
    auto record = std::make_shared<DTO::SingleHistoryAddedDTO>();
    record->device = self();
    record->entry = entry;
    publish<Events::EventName::SingleHistoryAdded>(record);
}

void BaseDevice::notifyPedalHistoryRewrited(std::int32_t index, const PedalHistoryModel& entry)
{
    auto record = std::make_shared<DTO::SingleHistoryRewritedDTO>();
    record->device = self();
    record->entry = entry;
    record->index = index;
    publish<Events::EventName::SingleHistoryRewrited>(record);
}

// Sends the complete list rather than one entry. The completion is only carried in the record, not
// called here.
void BaseDevice::notifyPedalHistoryUpdated(std::function<void()> completion)
{
    auto record = std::make_shared<DTO::HistoryUpdatedDTO>();
    record->history = mHistory.entries();
    record->device = self();
    record->completion = std::move(completion);
    publish<Events::EventName::PedalHistoryUpdate>(record);
}

// Stores every non-null slot, edited or not, and lists the edited ones separately. JQ devices get
// no such entry.
void BaseDevice::addPresetsToHistory()
{
    if (DeviceTypes::isJQDevice(DeviceTypes::DeviceTypeFromFidpid(mFidpid.load())))
        return;
    Slots slots;
    std::vector<std::uint16_t> changed;
    for (const auto& [number, slot] : mPresetList.snapshot()) {
        if (!slot)
            continue;
        const auto key = static_cast<std::uint16_t>(PresetOps::number(*slot));
        slots[key] = slot;
        if (slot->getIsChanged())
            changed.push_back(key);
    }
    // Legacy pedals store the current time cut to a whole number, so 412.7 becomes 412; others
    // store 0.
    const float time = isLegacyPedal() ? static_cast<float>(static_cast<int>(currentTime())) : 0.0f;
    mHistory.addEvent(PedalHistoryType::PRESETS_COPIED, slots, changed, time);
    notifyPedalHistoryUpdated(nullptr);
}

// Adds entries only for controls whose caption differs from their identifier. An empty caption
// keeps the identifier as the history name, but the entry still supplies the name variations and
// the inverted flag.
void BaseDevice::fillHistoryRenameTable()
{
    for (const auto& [order, group] : mEditorInfo.groups) {
        for (const auto& [identifier, control] : group.controls) {
            if (identifier == control.caption)
                continue;
            HistoryRemapEntry entry;
            if (identifier == "Bypass")
                entry.historyName = "Engage";
            else if (control.caption.empty())
                entry.historyName = identifier;
            else
                entry.historyName = control.caption;
            entry.nameVariations = control.nameVariations;
            entry.inverted = control.inverted;
            mHistoryRenameTable[identifier] = entry;
        }
    }
}

// Accepts the live values as the new baseline, so edits made up to now are not found as
// differences later. Changes already pending are left in place.
void BaseDevice::resetHistoryChanges()
{
    if (!mCurrentState)
        return;
    std::lock_guard lock(mHistoryChangesMutex);
    for (const auto& [id, value] : mCurrentState->getCurrentStatePresetIDMap())
        mLastParameterValues.set(id, value);
}

// Only collects differences; detectPedalChanges records them on its next pass. The baselines stay
// as they are, so that pass can still read the earlier values.
void BaseDevice::checkHistoryChanged()
{
    if (!mCurrentState)
        return;
    PresetOps::Values presetValues;
    if (const auto current = mCurrentState->currentPresetCopy())
        presetValues = PresetOps::getParameters(*current);
    std::lock_guard lock(mHistoryChangesMutex);
    const auto last = mLastParameterValues.snapshot();
    for (const auto& [id, value] : mCurrentState->getCurrentStatePresetIDMap()) {
        const auto base = last.find(id);
        if (base != last.end() && presetValues.count(id) && base->second != value)
            mPendingChanges.insert({id, value});
    }
}

// ---- restoring an entry ----

void BaseDevice::selectHistory(int index)
{
    // The exchange stores the new index and tests the old one in a single step, so two quick calls
    // with the same index queue one restore.
    if (mSelectedHistoryIndex.exchange(index) == index)
        return;
    // Set here and again when restoreHistory starts, to cover both the wait in the queue and the
    // restore itself.
    mPollSkipRounds = 10;
    mCommandQueue.async([this, weak = weak_from_this(), index] {
        auto strong = weak.lock();
        if (!strong)
            return;
        try {
            restoreHistory(index);
        } catch (...) {
            log.opError_Info(droppedExceptionText("BaseDevice::selectHistory"));
        }
    });
}

void BaseDevice::selectNextHistory()
{
    // With nothing selected there is no later entry to go to. With 3 entries, index 1 moves on to
    // 2 and index 2 stays.
    const auto selected = mHistory.getSelectedHistoryIndex();
    if (selected == -1)
        return;
    if (static_cast<std::size_t>(selected) + 1 < mHistory.size())
        selectHistory(selected + 1);
}

void BaseDevice::selectPreviousHistory()
{
    const auto count = mHistory.size();
    if (count <= 1)
        return;
    const auto selected = mHistory.getSelectedHistoryIndex();
    // No selection is treated as standing on the newest entry: with 4 entries the start is 3 and
    // the step back selects 2.
    const auto start = selected == -1 ? static_cast<std::int32_t>(count) - 1 : selected;
    if (start - 1 >= 0)
        selectHistory(start - 1);
}

// Restores in a fixed order: preset slots, selected preset, working state, baselines, hardware,
// then the notices. mPresetReadMutex is held throughout, and a negative index ends the restore
// before anything is changed.
void BaseDevice::restoreHistory(int index)
{
    ThreadFactory::setName("BaseDevice::selectHistory", "dev-history");
    std::lock_guard lock(mPresetReadMutex);
    mPollSkipRounds = 10;
    if (!mCurrentState || index < 0)
        return;
    mHistory.setSelectedIndex(index);
    const auto found = mHistory.entry(static_cast<std::size_t>(index));
    if (!found)
        return;
    const PedalHistoryModel entry = *found;
    const auto parameters = mHistory.getParameters(entry.uuid);

    if (!entry.presets.empty()) {
        // Number and changed flag are set from the entry before the slots are copied into the list
        // below.
        for (const auto& [number, slot] : entry.presets) {
            if (!slot)
                continue;
            PresetOps::setNumber(*slot, number);
            slot->setIsChanged(contains(entry.changedPresets, number), "BaseDevice::selectHistory:1");
        }
        const auto stored = mStoredPresetList.snapshot();
        // Slots held by the entry come from it. Other slots that are edited now go back to their
        // stored version, and unedited ones stay. If the entry holds slot 3 and slot 7 was edited
        // afterwards, 3 comes from the entry and 7 from mStoredPresetList.
        for (const auto& [number, current] : mPresetList.snapshot()) {
            const auto snap = entry.presets.find(number);
            if (snap != entry.presets.end() && snap->second) {
                // A copy goes into the list, so later edits to the slot do not reach the entry.
                mPresetList.replace(number, PresetOps::copySlot(*snap->second));
            } else if (current && current->getIsChanged()) {
                const auto read = stored.find(number);
                if (read != stored.end() && read->second)
                    mPresetList.replace(number, PresetOps::copySlot(*read->second));
            }
        }
        notifyPresets();
    }

    const auto number = entry.presetNumber;
    // The number is tested for range before it is narrowed for the lookup. If that preset is
    // already selected, the switch and its notice are skipped.
    if (number >= 0 && static_cast<std::size_t>(number) < mPresetList.size() &&
        number != mCurrentState->mCurrentPresetNumber.load()) {
        const auto slot = mPresetList.find(static_cast<std::uint16_t>(number));
        if (slot && *slot) {
            setCurrentPreset(*slot, false, Source::DEVICE_STORAGE, false);
            mCurrentState->mCurrentPresetNumber = number;
            notifyDevicePresetSelected(number);
        }
    }

    std::shared_ptr<Preset> restored;
    {
        // The state update, the preset rebuilt from it and the copy belong together under this
        // lock. Rebuilding before updateDeviceState would leave the old values in the preset.
        std::lock_guard workingCopy(mWorkingCopyMutex);
        mCurrentState->updateDeviceState(parameters);
        mCurrentState->updatePresetFromCurrentState();
        restored = mCurrentState->currentPresetCopy();
        workingCopyRestored();
    }
    printCurrentState("CS_1");

    {
        // Without this, the announcement queued at the end would see each restored value as
        // different from its baseline and treat it as a new edit.
        std::lock_guard changes(mHistoryChangesMutex);
        for (const auto& [id, value] : mCurrentState->getCurrentStatePresetIDMap())
            mLastParameterValues.set(id, value);
    }

    if (const auto preset = restored) {
        // The time comes from the entry, not from the parameters, and has to be in the preset
        // before it is sent below.
        if (MidiProtocol::isFamily(mFidpid.load(), MidiProtocol::Family::Kavrinth))
            PresetOps::setTime(*preset, entry.finalTime);
        mRecordTimeHistory = false;
        setCurrentPresetMidiDevice(preset, false);
        mRecordTimeHistory = true;
    }

    const bool slotChanged = contains(entry.changedPresets, entry.presetNumber);
    // Sends CONFIG and MISC parameters to the hardware one at a time. STATE parameters are skipped
    // here, and keys that cannot be resolved to an identifier, target and name are passed over.
    for (const auto& [key, value] : parameters) {
        const auto id = mCurrentState->identifierForKey(key);
        if (!id)
            continue;
        const auto target = mCurrentState->parameterTarget(*id);
        if (!target || (*target != DCParamTarget::CONFIG && *target != DCParamTarget::MISC))
            continue;
        const auto name = mCurrentState->nameForIndex(*id);
        if (!name)
            continue;
        setParameterHardware(*name, value);
        // Applied after each write, so the changed state ends up as the entry recorded it: with
        // presetNumber 5 and changed presets 2 and 5 it is true.
        markChanged(slotChanged);
    }

    refreshInterface();
    notifyCurrentState("BaseDevice::selectHistory:2", false, false);
    // Passes a callable that does nothing, where the other calls here pass nullptr, so this record
    // has a completion set.
    notifyPedalHistoryUpdated([] {});
}

} // namespace DC
