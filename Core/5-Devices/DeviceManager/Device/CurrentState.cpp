/*
 * Holds the live values of a device together with the preset they came from, its expression
 * assignments and a few texts. Values live in the parameter list, and the preset object gets them
 * only when updatePresetFromCurrentState copies them over. Loading a preset goes the other way,
 * from its document into the list. The preset, the assignments and the texts each have a mutex;
 * where the first two are needed together, the preset's is taken first. Writers call noteWrite or
 * noteChange after they have stored their data, and revision() lets a reader notice changes.
 */
#include "DeviceManager/Device/CurrentState.h"

#include "Logger.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

const char* sourceName(Source source)
{
    switch (source) {
    case Source::APP:
        return "APP";
    case Source::DEVICE:
        return "DEVICE";
    case Source::DEVICE_STORAGE:
        return "DEVICE_STORAGE";
    default:
        return "UNKNOWN";
    }
}

std::ostream& operator<<(std::ostream& out, Source source) { return out << sourceName(source); }

// The preset is held and not copied, so a later setCurrentPreset fills the very object passed in
// here.
CurrentState::CurrentState(ParameterList list, std::shared_ptr<Preset> preset)
    : mParameterList(std::move(list)), mCurrentPreset(std::move(preset))
{
}

CurrentState::~CurrentState() { mCurrentPreset.reset(); }

// The unsaved flag is applied even when the list reports false for the write; only noteWrite
// depends on that result.
bool CurrentState::setParameterValue(const std::string& id, std::int32_t value, bool changed)
{
    const bool result = mParameterList.setValueById(id, value);
    if (result)
        noteWrite();
    hasUnsavedChanges(changed, "CurrentState::setParameterValue:" + id);
    return result;
}

// Unlike setParameterValue this leaves the unsaved flag alone.
bool CurrentState::setGlobalValue(const std::string& id, std::int32_t value)
{
    const bool result = mParameterList.setValueById(id, value);
    if (result)
        noteWrite();
    return result;
}

ParameterList::Cell CurrentState::getParameterValue(const std::string& id) const
{
    return mParameterList.getValueById(id);
}

// Tries the text as a name first, then as an index that is translated to a name. The cell is empty
// when neither is known.
ParameterList::Cell CurrentState::getPointerCurrentValue(const std::string& id) const
{
    if (auto cell = mParameterList.getValueByName(id))
        return cell;
    const auto name = mParameterList.nameByIndex(id);
    return name ? mParameterList.getValueByName(*name) : ParameterList::Cell();
}

CurrentState::Values CurrentState::getCurrentStateIDMap() const { return mParameterList.getCurrentStateIDMap(); }
CurrentState::Values CurrentState::getCurrentStateNameMap() const { return mParameterList.getCurrentStateNameMap(); }
bool CurrentState::equalsCurrentStateIDMap(const Values& values) const { return mParameterList.equalsIDMap(values); }
std::optional<std::int32_t> CurrentState::valueByName(const std::string& name) const
{
    return mParameterList.valueByName(name);
}
CurrentState::Values CurrentState::getCurrentStatePresetIDMap() const
{
    return mParameterList.getCurrentStatePresetIDMap();
}
void CurrentState::refreshCurrentStatePresetIDMap(Values& values) const { mParameterList.refreshPresetIDMap(values); }

// Replaces the whole list and counts as an unsaved change. noteChange comes last, when list and
// flag are both in place.
void CurrentState::parameterList(ParameterList list)
{
    mParameterList = std::move(list);
    noteWrite();
    hasUnsavedChanges(true, "CurrentState::parameterList");
    noteChange();
}

// Defaults count as a saved state, so the flag is cleared here, while updateDeviceState and a new
// list set it.
void CurrentState::restoreDefaults()
{
    mParameterList.restoreDefaults();
    noteWrite();
    hasUnsavedChanges(false, "CurrentState::restoreDefaults");
    noteChange();
}

void CurrentState::updateDeviceState(const Values& values)
{
    mParameterList.updateDeviceState(values);
    noteWrite();
    hasUnsavedChanges(true, "CurrentState::updateDeviceState");
    noteChange();
}

// Writes the keys the list accepts and passes over the others. `changes` may be null; otherwise
// the accepted pairs are added to what it already holds. noteWrite is called once for the whole
// batch, and the unsaved flag is left to the caller.
bool CurrentState::setParametersByPresetParams(const Values& values, Values* changes)
{
    bool any = false;
    for (const auto& [key, value] : values) {
        if (mParameterList.setValueByPrestId(key, value)) {
            any = true;
            if (changes)
                (*changes)[key] = value;
        }
    }
    if (any)
        noteWrite();
    return any;
}

std::optional<std::string> CurrentState::nameForIndex(const std::string& id) const
{
    return mParameterList.nameByIndex(id);
}

// Null means either an unknown id or an entry without a type.
std::shared_ptr<DCParameterType> CurrentState::parameterType(const std::string& id) const
{
    const auto* entry = mParameterList.entry(id);
    return entry ? entry->type : nullptr;
}

std::optional<DCParamTarget> CurrentState::parameterTarget(const std::string& id) const
{
    const auto* entry = mParameterList.entry(id);
    if (!entry)
        return std::nullopt;
    return entry->target;
}

std::optional<std::int32_t> CurrentState::parameterCCId(const std::string& id) const
{
    const auto* entry = mParameterList.entry(id);
    if (!entry)
        return std::nullopt;
    return entry->protocolId;
}

std::string CurrentState::presetParameterId(const std::string& id) const { return mParameterList.presetIdFor(id); }

// Gives the values that would bring the live state to the preset, keyed by the live id: live 40
// and preset 55 yields 55. Keys that only one side has are left out, as are keys without a live
// id.
CurrentState::Values CurrentState::getDiffFromCurrentState(const std::shared_ptr<Preset>& preset) const
{
    Values result;
    if (!preset)
        return result;
    const auto presetValues = PresetOps::getParameters(*preset);
    const auto live = getCurrentStatePresetIDMap();
    for (const auto& [key, value] : presetValues) {
        const auto current = live.find(key);
        if (current == live.end() || current->second == value)
            continue;
        if (const auto id = mParameterList.getActualId(key))
            result[*id] = value;
    }
    return result;
}

// Takes mPresetMutex through the call below, so the methods here call it without holding that
// lock.
void CurrentState::hasUnsavedChanges(bool flag, const std::string&)
{
    mHasChanges = flag;
    translateHasChangesToPreset(flag);
}

void CurrentState::translateHasChangesToPreset(bool flag)
{
    std::lock_guard lock(mPresetMutex);
    // The flag is passed on only to a preset that came from the device; one from the app keeps its
    // own.
    if (!mCurrentPreset || mPresetSource.load() != Source::DEVICE)
        return;
    if (auto slot = std::dynamic_pointer_cast<PedalPreset>(mCurrentPreset))
        slot->setIsChanged(flag, "CurrentState::translateHasChangesToPreset");
}

// Loads a preset into the live state. Its values are read before the lock is taken, and a null
// preset changes nothing.
void CurrentState::setCurrentPreset(const std::shared_ptr<Preset>& preset, Source source)
{
    if (!preset)
        return;
    const auto values = PresetOps::getParameters(*preset);
    const auto expressions = PresetOps::getExpressionParameters(*preset);
    std::lock_guard lock(mPresetMutex);
    // An existing preset object is filled in place, so the state goes on using the same object.
    if (!mCurrentPreset)
        mCurrentPreset = PresetOps::copy(*preset);
    else
        PresetOps::fill(*mCurrentPreset, *preset);
    PresetOps::setReserved(*mCurrentPreset, mCurrentSlotReserved.load());
    // Storage is recorded as DEVICE, which lets translateHasChangesToPreset pass the changed flag
    // to the preset.
    mPresetSource = source == Source::DEVICE_STORAGE ? Source::DEVICE : source;
    setParametersByPresetParams(values);
    // Taken after the preset lock, as everywhere in this code that needs both; the reverse order
    // could deadlock. setExpressionsLocked relies on it being held.
    std::lock_guard assignments(mAssignmentMutex);
    setExpressionsLocked(expressions);
    noteChange();
}

// Turns the live preset into the given blank one, then loads its values and assignments as
// setCurrentPreset does.
void CurrentState::updateCurrentPresetAsBlank(const std::shared_ptr<Preset>& preset, const std::string& name,
                                              std::int32_t number)
{
    if (!preset)
        return;
    const auto values = PresetOps::getParameters(*preset);
    const auto expressions = PresetOps::getExpressionParameters(*preset);
    std::lock_guard lock(mPresetMutex);
    if (!mCurrentPreset) {
        // With no live preset the caller's object itself is adopted, without a copy, and `name`
        // and `number` are not applied to it.
        mCurrentPreset = preset;
        PresetOps::setBlank(*mCurrentPreset, true);
    } else if (mCurrentPreset != preset) {
        mCurrentPreset->setName(name, true);
        PresetOps::setEngine(*mCurrentPreset, PresetOps::engine(*preset));
        PresetOps::setJson(*mCurrentPreset, PresetOps::json(*preset));
        PresetOps::setNumber(*mCurrentPreset, number);
        PresetOps::setDeviceType(*mCurrentPreset, PresetOps::deviceType(*preset));
    }
    const bool reserved = PresetOps::isReserved(*preset);
    PresetOps::setReserved(*mCurrentPreset, reserved);
    // A reserved preset from storage is treated as coming from the app, so later edits do not put
    // the changed flag on it.
    if (mPresetSource.load() == Source::DEVICE_STORAGE)
        mPresetSource = reserved ? Source::APP : Source::DEVICE;
    setParametersByPresetParams(values);
    std::lock_guard assignments(mAssignmentMutex);
    setExpressionsLocked(expressions);
    noteChange();
}

// Not const, because it may correct the live preset before copying it. The copy has the live
// assignments, but its parameter values are those last stored in the preset;
// updatePresetFromCurrentState must run first if the live ones are wanted.
std::shared_ptr<Preset> CurrentState::currentPresetCopy()
{
    std::lock_guard lock(mPresetMutex);
    if (!mCurrentPreset)
        return nullptr;
    const auto number = mCurrentPresetNumber.load();
    // The selected number wins over the one in the document: with 4 selected and 2 stored, both
    // the preset and the copy get 4. A negative number means no selection and corrects nothing.
    if (number >= 0 && number != PresetOps::number(*mCurrentPreset))
        PresetOps::setNumber(*mCurrentPreset, number);
    auto copy = PresetOps::copy(*mCurrentPreset);
    Expressions expressions;
    {
        // The assignments are copied out so that this lock is free again before the copy is
        // rewritten.
        std::lock_guard assignments(mAssignmentMutex);
        expressions = mExpressionParameters;
    }
    PresetOps::updateExpressionList(*copy, expressions);
    return copy;
}

// Copies the preset as it stands, without the number and assignment updates of currentPresetCopy.
std::shared_ptr<Preset> CurrentState::currentPresetCopyWithUUID() const
{
    std::lock_guard lock(mPresetMutex);
    return mCurrentPreset ? PresetOps::copyWithUUID(*mCurrentPreset) : nullptr;
}

// Empty means there is no preset object at all. A blank preset exists and carries a flag, so it is
// not empty.
bool CurrentState::isCurrentPresetEmpty() const
{
    std::lock_guard lock(mPresetMutex);
    return !mCurrentPreset;
}

bool CurrentState::isCurrentPresetReserved() const
{
    std::lock_guard lock(mPresetMutex);
    return mCurrentPreset && PresetOps::isReserved(*mCurrentPreset);
}

// False when there is no preset, so a caller that must tell the two cases apart also needs
// isCurrentPresetEmpty.
bool CurrentState::isCurrentPresetBlank() const
{
    std::lock_guard lock(mPresetMutex);
    return mCurrentPreset && PresetOps::isBlank(*mCurrentPreset);
}

void CurrentState::setCurrentPresetNotEmpty()
{
    std::lock_guard lock(mPresetMutex);
    if (mCurrentPreset)
        PresetOps::setBlank(*mCurrentPreset, false);
    noteChange();
}

void CurrentState::setAssignment(std::int32_t index, std::int32_t value)
{
    std::lock_guard lock(mPresetMutex);
    if (mCurrentPreset)
        PresetOps::updateAssignement(*mCurrentPreset, index, value);
}

void CurrentState::setPresetName(const std::string& name)
{
    std::lock_guard lock(mPresetMutex);
    if (mCurrentPreset)
        mCurrentPreset->setName(name, true);
}

std::string CurrentState::getPresetName() const
{
    std::lock_guard lock(mPresetMutex);
    return mCurrentPreset ? mCurrentPreset->getName() : std::string();
}

// Without a preset the time is dropped, and mTime keeps its old value too.
void CurrentState::setTime(float time)
{
    std::lock_guard lock(mPresetMutex);
    if (!mCurrentPreset)
        return;
    PresetOps::setTime(*mCurrentPreset, time);
    mTime = time;
}

// Stores the live values and assignments in the preset. Both locks are held throughout, so no
// assignment can change between the two updates.
void CurrentState::updatePresetFromCurrentState()
{
    std::lock_guard lock(mPresetMutex);
    std::lock_guard assignments(mAssignmentMutex);
    if (!mCurrentPreset)
        return;
    PresetOps::updateParameters(*mCurrentPreset, getCurrentStatePresetIDMap());
    PresetOps::updateExpressionList(*mCurrentPreset, mExpressionParameters);
}

void CurrentState::updateImpulses(const std::string& first, const std::string& second)
{
    std::lock_guard lock(mPresetMutex);
    if (mCurrentPreset)
        PresetOps::updateImpulses(*mCurrentPreset, first, second);
}

// The caller must hold mAssignmentMutex. The list is laid over the defaults: with defaults A and B
// and a list of B and C, A comes from the defaults, and B and C from the list. An assignment found
// in neither is gone afterwards.
void CurrentState::setExpressionsLocked(const Expressions& list)
{
    Expressions merged = mDefaultExpression;
    for (const auto& [name, param] : list)
        merged[name] = param;
    // Loading the same assignments again returns before noteWrite, so it does not count as a
    // write.
    if (merged == mExpressionParameters)
        return;
    mExpressionParameters = std::move(merged);
    noteWrite();
}

void CurrentState::setExpressionParameterList(const Expressions& list)
{
    std::lock_guard lock(mAssignmentMutex);
    setExpressionsLocked(list);
}

void CurrentState::setExpressionParameterValue(const ExpressionParam& param)
{
    std::lock_guard lock(mAssignmentMutex);
    mExpressionParameters[param.name] = param;
    noteWrite();
}

// Removes the entry even if a default of that name exists; the default comes back with the next
// list that is set.
void CurrentState::removeExpressionParameter(const ExpressionParam& param)
{
    std::lock_guard lock(mAssignmentMutex);
    mExpressionParameters.erase(param.name);
    noteWrite();
}

CurrentState::Expressions CurrentState::getExpressionParameters() const
{
    std::lock_guard lock(mAssignmentMutex);
    return mExpressionParameters;
}

// The live assignments stay as they are. New defaults take effect when setExpressionsLocked next
// merges a list.
void CurrentState::setDefaultExpression(const Expressions& defaults)
{
    std::lock_guard lock(mAssignmentMutex);
    mDefaultExpression = defaults;
    noteWrite();
}

// Reported and applied paths are two separate sets, and the flag selects one of them.
CurrentState::ImpulseFullPath CurrentState::getImpulsePath(bool reported) const
{
    std::lock_guard lock(mTextMutex);
    return reported ? mReportedImpulses : mAppliedImpulses;
}

void CurrentState::setCh1ImpulsePath(const std::string& path, bool reported)
{
    std::lock_guard lock(mTextMutex);
    // A reference into the chosen set, so the assignment below changes the member itself. An equal
    // path returns early and noteChange is not called.
    auto& held = (reported ? mReportedImpulses : mAppliedImpulses).channel1;
    if (held == path)
        return;
    held = path;
    noteChange();
}

void CurrentState::setCh2ImpulsePath(const std::string& path, bool reported)
{
    std::lock_guard lock(mTextMutex);
    auto& held = (reported ? mReportedImpulses : mAppliedImpulses).channel2;
    if (held == path)
        return;
    held = path;
    noteChange();
}

std::string CurrentState::getPedalPresetName() const
{
    std::lock_guard lock(mTextMutex);
    return mPedalPresetName;
}
void CurrentState::setPedalPresetName(const std::string& name)
{
    std::lock_guard lock(mTextMutex);
    if (mPedalPresetName == name)
        return;
    mPedalPresetName = name;
    noteChange();
}
std::string CurrentState::getSourcePresetId() const
{
    std::lock_guard lock(mTextMutex);
    return mSourcePresetId;
}
// Sets the id that updateExpressionParameter compares with the slot's uuid before it writes to
// that slot. noteChange is not called for it.
void CurrentState::setSourcePresetId(const std::string& id)
{
    std::lock_guard lock(mTextMutex);
    mSourcePresetId = id;
}

// Pairs the state's own counter with that of the preset, since setters such as setPresetName write
// to the preset without calling noteChange. The second number is 0 when there is no preset.
CurrentState::Revision CurrentState::revision() const
{
    std::lock_guard lock(mPresetMutex);
    return {mRevision.load(std::memory_order_acquire), mCurrentPreset ? mCurrentPreset->revision() : 0};
}

// Adds the state's section in every case and the preset's only when there is one. The casts carry
// numbers from one enum to another, so the log's source enums must keep the same values as those
// used here.
void CurrentState::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::CurrentStateInfo info;
    info.source = static_cast<MidiLog::StateSource>(mPresetSource.load());
    info.dirty = mHasChanges.load();
    entry.state = info;
    std::lock_guard lock(mPresetMutex);
    if (mCurrentPreset) {
        // The preset's own section, as the preset record would add it.
        MidiLog::MidiLogEntry::PresetData data;
        data.name = mCurrentPreset->getName();
        data.number = PresetOps::number(*mCurrentPreset);
        data.source = static_cast<MidiLog::PresetSource>(mCurrentPreset->source);
        data.dirty = PresetOps::isChanged(mCurrentPreset);
        entry.preset = data;
    }
}
