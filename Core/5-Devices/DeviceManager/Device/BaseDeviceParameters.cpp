/*
 * Applies parameter values to the live state and carries each change on to the selected slot, the
 * history, the hardware and the observers. The four-step path of setCurrentStateParameter is
 * fixed: write the live value, flag and refresh the slot, let a handler chosen by device family
 * talk to the pedal, then notify. The handlers also mirror a value between a knob and the
 * parameter assigned to it, which needs a conversion between their ranges. Expression assignments
 * and whole sets of preset values take shorter paths of their own. All of it works on
 * mCurrentState, which may be null, so the entry points test it first.
 */
#include "DeviceManager/Device/BaseDevice.h"

#include "Models/PedalPreset.h"
#include "Profiles/ModelProfile.h"
#include "Models/PresetOperations.h"

#include <algorithm>
#include <cctype>

namespace DC {

namespace {

// The match is exact, case included, while getMaxParam compares identifiers in upper case.
bool isKnob(const std::string& id)
{
    return id == "[1]Param1" || id == "[1]Param2" || id == "[2]Param1" || id == "[2]Param2";
}

std::string upper(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// Shares the list entry of the current preset number through `slot`, so an edit made through that
// pointer changes the slot itself. When the result is false `slot` is left untouched, and callers
// must not dereference it.
bool BaseDevice::currentSlot(std::shared_ptr<PedalPreset>& slot) const
{
    if (!mCurrentState)
        return false;
    const auto number = mCurrentState->mCurrentPresetNumber.load();
    // The range is tested before the cast to 16 bits, where -1 would turn into 65535. With 128
    // entries the highest number let through is 127.
    if (number < 0 || static_cast<std::size_t>(number) >= mPresetList.size())
        return false;
    const auto found = mPresetList.find(static_cast<std::uint16_t>(number));
    if (!found || !*found)
        return false;
    slot = *found;
    return true;
}

// Copies the live values into the slot without touching its changed flag; setting that flag is
// left to the caller.
void BaseDevice::refreshCurrentSlotValues()
{
    std::shared_ptr<PedalPreset> slot;
    if (currentSlot(slot))
        PresetOps::updateParameters(*slot, mCurrentState->getCurrentStatePresetIDMap());
}

// The full path for one changed value. The old value must be read before the write and the slot
// refreshed after it, because the slot takes its values from the live state.
void BaseDevice::setCurrentStateParameter(const std::string& id, std::int32_t value, Source source)
{
    // LED parameters end here: they reach neither the live state nor the pedal through this
    // method.
    if (mInfo && mInfo->isLedParameter(id))
        return;
    if (!mCurrentState)
        return;
    mPollSkipRounds = 2;
    const bool wasBlank = mCurrentState->isCurrentPresetBlank();
    // -1 stands for "no previous value", so a parameter without a cell skips the slot and history
    // block below. A stored -1 is handled the same way.
    const auto cell = mCurrentState->getParameterValue(id);
    const std::int32_t previous = cell ? cell->load() : -1;
    const auto target = mCurrentState->parameterTarget(id);
    // An id the state doesn't know has no target and counts as not STATE, so it cannot raise the
    // unsaved flag by itself.
    const bool stateChange = target && *target == DCParamTarget::STATE;
    // A change outside the preset keeps an unsaved edit made before it.
    mCurrentState->setParameterValue(id, value, stateChange || mCurrentState->isChanged());
    // Counted once the value is in: a copy that reads the count first and
    // sees this change also sees the value.
    if (source == Source::APP)
        ++mChangesTaken;

    // Stays empty when there is no current preset; then only "active channel" and the knob ids
    // count as preset changes.
    PresetOps::Values presetValues;
    if (auto copy = mCurrentState->currentPresetCopy())
        presetValues = PresetOps::getParameters(*copy);
    const bool knob = isKnob(id);

    // A repeated value leaves the slot and the history alone, but still goes to the handler and
    // the observers further down.
    if (previous != -1 && previous != value) {
        std::shared_ptr<PedalPreset> slot;
        if (currentSlot(slot)) {
            if (mInfo) {
                // The slot's own number and the live preset number are both tested; one reserved
                // number is enough to keep the flag off.
                const bool reserved = mInfo->isReservedSlot(PresetOps::number(*slot)) ||
                                      mInfo->isReservedSlot(mCurrentState->mCurrentPresetNumber.load());
                // A preset can store the value under another key than the live state uses, so both
                // keys are looked up.
                const auto presetKey = mCurrentState->presetParameterId(id);
                const bool inPreset =
                    presetValues.count(id) != 0 || (!presetKey.empty() && presetValues.count(presetKey));
                const bool presetChange = inPreset || id == "active channel" || knob;
                // A global setting leaves the flag as it is; a reserved slot never gets it.
                if (!reserved && presetChange)
                    slot->setIsChanged(true, "BaseDevice::setCurrentStateParameter");
            }
            // Runs for reserved slots and global settings too: the values follow the live state
            // even where the flag does not.
            PresetOps::updateParameters(*slot, mCurrentState->getCurrentStatePresetIDMap());
        }
        const auto& traits = profileOf(DeviceTypes::DeviceTypeFromFidpid(mFidpid.load())).device;
        // True when the profile names this change, or every change, as one the pedal records. No
        // history entry is announced from here in that case.
        const bool pedalKeepsHistory =
            traits.keepsHistoryOfEveryChange ||
            std::any_of(traits.keepsHistoryOfChangesTo.begin(), traits.keepsHistoryOfChangesTo.end(),
                        [&id](const char* name) { return id == name; });
        // The order of the tests matters: holdChangeForStartingPoint is called only for a change
        // from the app that the pedal does not record. When it returns true, the notification
        // below is left out.
        const bool held = !pedalKeepsHistory && source == Source::APP && holdChangeForStartingPoint(id, previous);
        if (!pedalKeepsHistory && !held && !mCurrentState->isCurrentPresetEmpty())
            notifyHistoryAfterParameterChanged(id, value, previous);
    }

    const auto copy = mCurrentState->currentPresetCopy();
    if (DeviceTypes::isJQDevice(mDeviceType.load()))
        handleJQParameterUpdate(id, value, knob, source, copy);
    else
        handleNonJQParameterUpdate(id, value, source, copy);
    notifySingleParameterUpdated(id, value, false, source, copy);

    // Only the first change of a blank preset gets here, as later ones find the blank flag
    // cleared.
    if (wasBlank) {
        mCurrentState->setCurrentPresetNotEmpty();
        notifyCurrentState("BaseDevice::setCurrentStateParameter", false, false);
    }

    const std::string timeId = DeviceTypes::timeParameterOf(DeviceTypes::DeviceTypeFromFidpid(mFidpid.load()));
    // The empty test keeps a device type without a time parameter from matching an empty id.
    const bool timeParameter = !timeId.empty() && id == timeId;
    if (timeParameter && isLegacyPedal())
        storeTimeHistoryStart(previous);
}

// Writes the live value only: no slot, history, hardware or notification. An unsaved flag set on
// the device or on the state survives the write.
void BaseDevice::setCurrentStateParameter(const std::string& id, std::int32_t value)
{
    if (mCurrentState)
        mCurrentState->setParameterValue(id, value, mChanged.load() || mCurrentState->isChanged());
}

// Handles the value itself first, then its mirror. It uses mCurrentState without a test, so the
// caller must have checked it.
void BaseDevice::handleJQParameterUpdate(const std::string& id, std::int32_t value, bool knob, Source source,
                                         const std::shared_ptr<Preset>& preset)
{
    if (source == Source::APP && !mIsVirtual.load()) {
        if (!knob)
            setParameterHardware(id, value);
    } else if (source == Source::DEVICE && getCurrentPresetSource() == Source::DEVICE) {
        // A change made on the pedal is stored in the current preset only if that preset came from
        // the pedal as well.
        saveCurrentStateToCurrentPreset();
    }
    const auto assignment = jqKnobAssignment();
    if (!assignment)
        return;
    const auto records = getParameterStruct();
    const auto& a = *assignment;
    // `assigned` is filled only when a knob moved, and later selects the direction of the
    // conversion. `counterpart` is the id that receives the mirrored value; it stays empty for an
    // unassigned knob or a parameter without a knob, which ends the method.
    std::string assigned;
    std::string counterpart;
    if (knob) {
        if (id == "[1]Param1")
            assigned = a.p1Channel1;
        else if (id == "[1]Param2")
            assigned = a.p2Channel1;
        else if (id == "[2]Param1")
            assigned = a.p1Channel2;
        else
            assigned = a.p2Channel2;
        counterpart = assigned;
    } else if (!a.p1Channel1.empty() && id == a.p1Channel1) {
        // If both knobs of the channel hold the same parameter, this branch wins and only the
        // first knob follows.
        counterpart = "[1]Param1";
    } else if (!a.p2Channel1.empty() && id == a.p2Channel1 && a.p1Channel1 != a.p2Channel1) {
        counterpart = "[1]Param2";
    } else if (!a.p1Channel2.empty() && id == a.p1Channel2) {
        counterpart = "[2]Param1";
    } else if (!a.p2Channel2.empty() && id == a.p2Channel2 && a.p1Channel2 != a.p2Channel2) {
        counterpart = "[2]Param2";
    }
    if (counterpart.empty())
        return;
    const auto max = getMaxParam(id, assigned, records);
    // Knobs run from 0 to 255 and fractions are cut off. With a maximum of 100, knob 128 gives 100
    // * 128 / 255 = 50, and parameter 50 gives 255 * 50 / 100 = 127, so a round trip can lose a
    // step. A maximum of 0 or less would break the division, so the result stays 0.
    std::int32_t mirrored = 0;
    if (!assigned.empty())
        mirrored = static_cast<std::int32_t>(static_cast<float>(max) * static_cast<float>(value) / 255.0f);
    else if (max > 0)
        mirrored = static_cast<std::int32_t>(255.0f * static_cast<float>(value) / static_cast<float>(max));

    notifySingleParameterUpdated(counterpart, mirrored, true, source, preset);
    mCurrentState->setParameterValue(counterpart, mirrored, mChanged.load() || mCurrentState->isChanged());
    // The refresh in setCurrentStateParameter ran before the mirrored value was written, so the
    // slot needs a second one.
    refreshCurrentSlotValues();
    // A moved knob moves its assigned parameter on the pedal. The other way
    // round nothing more is sent: on the pedal "Param1" and "Param2" name the
    // assigned parameters, and the knob follows the parameter by itself.
    if (knob && source == Source::APP && !mIsVirtual.load())
        setParameterHardware(counterpart, mirrored);
}

void BaseDevice::handleNonJQParameterUpdate(const std::string& id, std::int32_t value, Source source,
                                            const std::shared_ptr<Preset>& preset)
{
    if (source == Source::APP && !mIsVirtual.load())
        setParameterHardware(id, value);
    else if (source == Source::DEVICE && getCurrentPresetSource() == Source::DEVICE)
        saveCurrentStateToCurrentPreset();
    if (profileOf(DeviceTypes::DeviceTypeFromFidpid(mFidpid.load())).device.knobsFollowAssignedParameters)
        handleLegacyAssignableParameters(id, value, source, preset);
}

// The same mirroring for legacy pedals, whose knobs are the ids "9" and "16". It sends nothing to
// the pedal itself.
void BaseDevice::handleLegacyAssignableParameters(const std::string& id, std::int32_t value, Source source,
                                                  const std::shared_ptr<Preset>& preset)
{
    if (!isLegacyPedal())
        return;
    const auto knobs = legacyKnobAssignment();
    if (!knobs)
        return;
    const auto& [a9, a16] = *knobs;
    const auto records = getParameterStruct();
    std::string assigned;
    std::string counterpart;
    if (id == "9")
        assigned = counterpart = a9;
    if (id == "16")
        assigned = counterpart = a16;
    if (!a9.empty() && id == a9)
        counterpart = "9";
    // When both knobs hold one parameter, only "9" follows it.
    if (!a16.empty() && id == a16 && a9 != a16)
        counterpart = "16";
    if (counterpart.empty())
        return;
    const auto max = getMaxParam(id, assigned, records);
    // The knob range here is 0 to 127. With a maximum of 100, knob 64 gives 50 and parameter 50
    // gives 63. The floating-point constant matters: in whole numbers 64 / 127 would be 0.
    std::int32_t mirrored = 0;
    if (!assigned.empty())
        mirrored = static_cast<std::int32_t>(max * (value / 127.0));
    else if (max > 0)
        mirrored =
            static_cast<std::int32_t>(127.0 * static_cast<double>(static_cast<float>(value) / static_cast<float>(max)));
    notifySingleParameterUpdated(counterpart, mirrored, true, source, preset);
    mCurrentState->setParameterValue(counterpart, mirrored, mChanged.load() || mCurrentState->isChanged());
    refreshCurrentSlotValues();
}

// Finds the top value of the parameter side of a mirrored pair: `assigned` when a knob moved,
// otherwise `id` itself.
std::int32_t BaseDevice::getMaxParam(const std::string& id, const std::string& assigned,
                                     const DCDeviceParameters& records) const
{
    const auto key = upper(assigned.empty() ? id : assigned);
    for (const auto& record : records) {
        if (!record || !record->type || upper(record->identifier) != key)
            continue;
        switch (record->type->controlType) {
        case DCControlType::BOOLEAN:
            // For a moved knob the limit is 2 because the conversion cuts fractions: on a 0 to 255
            // knob 127 gives 0 and 128 gives 1. With a limit of 1 nothing below 255 would give 1.
            return assigned.empty() ? 1 : 2;
        case DCControlType::CHOICE: {
            const auto* choice = dynamic_cast<const ChoiceDCParameter*>(record->type.get());
            if (choice)
                return static_cast<std::int32_t>(choice->choices.size()) - 1;
            break;
        }
        case DCControlType::CONTINUOUS: {
            const auto* range = dynamic_cast<const ContinuousDCParameter*>(record->type.get());
            if (range)
                return range->end;
            break;
        }
        default:
            break;
        }
    }
    // The breaks above leave only the switch, so the search goes on through later records; 255 is
    // the answer when none of them yields a limit.
    return 255;
}

bool BaseDevice::isParameterInverted(const std::string& id) const
{
    const auto it = mHistoryRenameTable.find(id);
    return it != mHistoryRenameTable.end() && it->second.inverted;
}

void BaseDevice::updateExpressionParameter(const std::string& id, ExpressionParam assignment, Source source)
{
    // Held to the end, through the hardware call and the notifications, so two assignments cannot
    // interleave.
    std::lock_guard lock(expressionMutex);
    if (!mCurrentState)
        return;
    if (source == Source::APP)
        mPollSkipRounds = 5;
    if (assignment.enabled) {
        // An enabled assignment never goes below 0, which keeps it apart from the -1 pair stored
        // for a kept disabled one.
        assignment.heel = std::max(assignment.heel, 0);
        assignment.toe = std::max(assignment.toe, 0);
        mCurrentState->setExpressionParameterValue(assignment);
    } else {
        if (profileOf(DeviceTypes::DeviceTypeFromFidpid(mFidpid.load())).device.keepsDisabledExpressions) {
            assignment.heel = -1;
            assignment.toe = -1;
            mCurrentState->setExpressionParameterValue(assignment);
        } else {
            mCurrentState->removeExpressionParameter(assignment);
        }
    }
    std::shared_ptr<PedalPreset> slot;
    const bool hasSlot = currentSlot(slot);
    // The slot is touched only if it is the preset the live state was loaded from, judged by uuid.
    // A disabled assignment is written to its list, not removed from it.
    if (hasSlot && PresetOps::uuid(*slot) == mCurrentState->getSourcePresetId()) {
        auto expressions = PresetOps::getExpressionParameters(*slot);
        expressions[id] = assignment;
        PresetOps::updateExpressionList(*slot, expressions);
    }
    if (source == Source::APP) {
        mCurrentState->hasUnsavedChanges(true, "BaseDevice::updateExpressionParameter");
        // Without mInfo the slot is flagged here, whereas setCurrentStateParameter then leaves the
        // flag alone.
        if (hasSlot && !(mInfo && mInfo->isReservedSlot(PresetOps::number(*slot))))
            slot->setIsChanged(true, "BaseDevice::updateExpressionParameter");
        markChanged(true);
        // The pedal receives the whole list of assignments, not just the one that changed.
        setExpressionParameterHardware(mCurrentState->getExpressionParameters(), false);
        notifyCurrentState("BaseDevice::updateExpressionParameter", false, false);
    }
    notifySingleExpressionParameterUpdated(id, assignment);
}

void BaseDevice::setPresetParamsToCurrentState(const Values& values, Source)
{
    if (!mCurrentState)
        return;
    mCurrentState->setParametersByPresetParams(values);
    refreshInterface();
    {
        // The table takes every preset value of the live state, not only those passed in. The lock
        // ends before the notification.
        std::lock_guard lock(mHistoryChangesMutex);
        for (const auto& [id, value] : mCurrentState->getCurrentStatePresetIDMap())
            mLastParameterValues.set(id, value);
    }
    notifyCurrentState("BaseDevice::setPresetParamsToCurrentState", false, false);
}

void BaseDevice::refreshInterface()
{
    // The elements are named as the parameters are, so they are matched
    // against the values by name (the by-identifier map is lower-case).
    const auto state = mCurrentState;
    // Observers hear of it only when updateValuesFrom returns true.
    if (mInterfaceObserver && state &&
        mInterfaceObserver->updateValuesFrom([&state](const std::string& name) { return state->valueByName(name); }))
        notifyInterfaceInfoUpdated();
}

BaseDevice::Values BaseDevice::getCurrentState() const
{
    return mCurrentState ? mCurrentState->getCurrentStateNameMap() : Values();
}

BaseDevice::Values BaseDevice::getCurrentStateIDs() const
{
    return mCurrentState ? mCurrentState->getCurrentStateIDMap() : Values();
}

} // namespace DC
