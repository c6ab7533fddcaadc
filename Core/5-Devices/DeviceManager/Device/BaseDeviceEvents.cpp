/*
 * Builds event records from the device's working state and publishes them to observers. Announcing
 * the full state is deferred to mWorkQueue, while the preset, parameter, editor and interface
 * notices publish directly on the calling thread. The state announcement also feeds the history:
 * once the snapshot is out, live values are compared with the last known ones, and differences go
 * to the history code and to the active control. mHistoryChangesMutex guards that comparison's
 * baseline and pending set, and mNotifyMutex keeps queued announcements from overlapping.
 */
#include "DeviceManager/Device/BaseDevice.h"

#include "Utils/DroppedException.h"
#include "DeviceManager/MidiProtocol.h"
#include "Models/PedalPreset.h"
#include "Profiles/ModelProfile.h"
#include "Models/PresetOperations.h"
#include "Utils/StringFormatter.h"

#include <sstream>

namespace DC {

namespace {

// Gives what follows the last slash, so "a/b/room.wav" becomes "room.wav". A path without a slash
// comes back whole, and one that ends in a slash gives an empty string.
std::string fileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks up with find rather than operator[], so asking for a missing key does not add it to the
// map.
std::int32_t valueOr(const std::map<std::string, std::int32_t>& values, const std::string& key, std::int32_t fallback)
{
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

} // namespace

// Two consecutive numbers share one bank, even as A and odd as B: 4 with the name "Lead" gives "2A
// Lead" and 5 gives "2B Lead". Banks count from 0.
std::string BaseDevice::displayText(std::int32_t presetNumber, const std::string& name)
{
    return std::to_string(presetNumber / 2) + (presetNumber % 2 > 0 ? "B" : "A") + " " + name;
}

// Logs at once but only queues the announcement, so the record shows the state at the time the
// task runs, not at the time of this call. The tag goes to the log alone.
void BaseDevice::notifyCurrentState(const std::string& tag, bool needReload, bool ignoreEditor, bool recordsHistory)
{
    if (mCurrentState) {
        log.op(MidiLog::Operation::NotifyCurrentState, *mCurrentState)
            << tag << " needReload=" << (needReload ? 1 : 0) << " ignoreEditor=" << (ignoreEditor ? 1 : 0);
    }
    mWorkQueue.async([this, weak = weak_from_this(), needReload, ignoreEditor, recordsHistory] {
        // The task uses the raw this pointer, so strong has to live until the end of the lambda.
        // The weak capture lets a device be destroyed while its task is still waiting.
        auto strong = weak.lock();
        if (!strong)
            return;
        try {
            std::lock_guard lock(mNotifyMutex);
            runCurrentStateAnnouncement(needReload, ignoreEditor, recordsHistory);
        } catch (...) {
            log.opError_NotifyCurrentState(droppedExceptionText("BaseDevice::notifyCurrentState"));
        }
    });
}

// Fills the record first, adjusts it for the model, publishes it, and only then looks for history
// changes. It takes no notify lock itself; notifyCurrentState holds mNotifyMutex around the call.
void BaseDevice::runCurrentStateAnnouncement(bool needReload, bool ignoreEditor, bool recordsHistory)
{
    if (!mCurrentState)
        return;
    auto record = std::make_shared<DTO::CurrentStateUpdatedDTO>();
    record->device = self();
    // The counter is read before the state map is copied, so a count that moves on during the copy
    // is not credited to this record.
    record->copiedAt = mChangesTaken.load();
    record->state = mCurrentState->getCurrentStateIDMap();
    record->fidpid = mFidpid.load();
    // Observers get a copy rather than the working preset. With no current preset the field stays
    // null, which also skips the history step at the end.
    if (const auto current = getCurrentPreset())
        record->preset = PresetOps::copy(*current);
    record->expressions = mCurrentState->getExpressionParameters();
    record->isChanged = mCurrentState->isChanged();
    record->needReload = needReload;
    record->ignoreEditor = ignoreEditor;

    const auto modelType = DeviceTypes::DeviceTypeFromFidpid(record->fidpid);
    if (DeviceTypes::isJQDevice(modelType)) {
        if (profileOf(modelType).device.reportsImpulsePaths) {
            const auto paths = mCurrentState->getImpulsePath(true);
            record->impulsePath1 = paths.channel1;
            record->impulsePath2 = paths.channel2;
            record->impulseName1 = fileName(paths.channel1);
            record->impulseName2 = fileName(paths.channel2);
        }
        if (const auto assignment = jqKnobAssignment()) {
            DCDeviceParameters records;
            {
                // The lock covers only the copy; the scaling below works on the local records
                // without holding mStructMutex.
                std::lock_guard lock(mStructMutex);
                records = mParameterStruct;
            }
            const std::pair<const char*, const std::string*> knobs[] = {{"[1]param1", &assignment->p1Channel1},
                                                                        {"[1]param2", &assignment->p2Channel1},
                                                                        {"[2]param1", &assignment->p1Channel2},
                                                                        {"[2]param2", &assignment->p2Channel2}};
            for (const auto& [key, assigned] : knobs) {
                // The state map is searched by the lowercased name, while getMaxParam gets the
                // name as assigned. An assigned name that is not in the state counts as 0.
                const auto value = valueOr(record->state, lowered(*assigned), 0);
                const auto max = getMaxParam(*assigned, std::string(), records);
                // Rescales from 0..max to 0..255 and drops the fraction: value 50 with max 100 is
                // 127.5 and is stored as 127. A max of 0 or less gives 0, which also avoids the
                // division.
                record->state[key] =
                    max > 0 ? static_cast<std::int32_t>(static_cast<float>(value) * 255.0f / static_cast<float>(max))
                            : 0;
            }
        }
        mPresetNumber = valueOr(record->state, "preset number", 0);
        const auto slot = mPresetList.find(static_cast<std::uint16_t>(mPresetNumber.load()));
        // The lookup can fail in two ways, with no slot under that number or with a null slot, so
        // both are tested before the name is read. A slot without a name sends no display update.
        if (slot && *slot && !(*slot)->getName().empty()) {
            auto display = std::make_shared<DTO::EventDisplayDTO>();
            display->device = record->device;
            display->text = displayText(mPresetNumber.load(), (*slot)->getName());
            publish<Events::EventName::DisplayUpdate>(display);
        }
    }
    // Must come before publish, and changes only the record's own map; mCurrentState keeps the
    // values as they were.
    overrideLEDs(record);
    publish<Events::EventName::CurrentStateUpdate>(record);

    // The flag is raised after detection, so a pass that starts with mHistoryTracking false
    // records nothing and merely brings the baselines up to date. Later passes can record.
    if (record->preset && mAllPresetsLoaded.load()) {
        detectPedalChanges(record->preset, recordsHistory);
        mHistoryTracking = true;
    }
}

// Finds which preset parameters moved since the last pass. If the baseline holds 40 for an id and
// the live value is 55, the id becomes a change to 55, is queued for the history as 40 to 55, and
// its baseline moves to 55.
void BaseDevice::detectPedalChanges(const std::shared_ptr<Preset>&, bool recordsHistory)
{
    PresetOps::Values presetValues;
    // Without a current preset this map stays empty, so no new difference passes the test below
    // and only changes already pending are handled.
    if (const auto current = mCurrentState->currentPresetCopy())
        presetValues = PresetOps::getParameters(*current);
    std::map<std::string, std::int32_t> changes;
    std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> toRecord;
    {
        std::lock_guard lock(mHistoryChangesMutex);
        const auto live = mCurrentState->getCurrentStatePresetIDMap();
        // An empty baseline is seeded from the live values, so the first pass finds no differences
        // instead of reporting every parameter.
        if (mLastParameterValues.empty())
            mLastParameterValues.assign(live);
        const auto last = mLastParameterValues.snapshot();
        for (const auto& [id, value] : live) {
            const auto base = last.find(id);
            // An id counts only if it has a baseline and belongs to the preset; one that has just
            // appeared in the live state is not an edit.
            if (base != last.end() && base->second != value && presetValues.count(id))
                mPendingChanges.set(id, value);
        }
        // This also collects differences that checkHistoryChanged left here earlier.
        changes = mPendingChanges.take();
        // When recording is off, or for the Kavrinth family, the loop still advances the
        // baselines, so those changes do not surface later as old edits.
        const bool record = recordsHistory && mHistoryTracking.load() &&
                            !MidiProtocol::isFamily(mFidpid.load(), MidiProtocol::Family::Kavrinth);
        for (const auto& [id, value] : changes) {
            // A filtered id is neither recorded nor given a new baseline, yet it stays in changes
            // and so counts in the size test at the end.
            if (mHistoryFilter.count(id))
                continue;
            // The previous value comes from the snapshot taken before the loop, so updating the
            // baseline below cannot overwrite it. An id without a baseline uses its new value for
            // both.
            if (record)
                toRecord.emplace_back(mCurrentState->actualId(id).value_or(id), value,
                                      last.count(id) ? last.at(id) : value);
            mLastParameterValues.set(id, value);
        }
    }
    if (changes.empty())
        return;
    // Runs after the lock's scope has ended, so building history entries and publishing them do
    // not happen under mHistoryChangesMutex.
    for (const auto& [id, value, previous] : toRecord)
        notifyHistoryAfterParameterChanged(id, value, previous);
    // A single change names the control that was moved. With several, no one control can be
    // picked, so only the active control's value is refreshed.
    if (changes.size() == 1)
        setActiveControl(changes.begin()->first);
    else
        updateActiveControlValueFromCurrentState();
}

// Stamps the copy with the currently selected number, replacing the one it carried. Callers must
// have checked that copy and mCurrentState are not null.
void BaseDevice::publishCurrentPreset(std::shared_ptr<Preset> copy, bool changed)
{
    PresetOps::setNumber(*copy, mCurrentState->mCurrentPresetNumber.load());
    auto record = std::make_shared<DTO::CurrentPresetUpdatedDTO>();
    record->device = self();
    record->preset = std::move(copy);
    record->isChanged = changed;
    publish<Events::EventName::CurrentPresetUpdate>(record);
}

void BaseDevice::notifyCurrentPreset(const std::string& tag)
{
    if (!mCurrentState)
        return;
    auto copy = mCurrentState->currentPresetCopy();
    if (!copy)
        return;
    log.op(MidiLog::Operation::NotifyCurrentPreset, *mCurrentState) << tag;
    // The slot is judged by the number the copy itself carries, so this has to precede
    // publishCurrentPreset, which overwrites that number.
    if (mInfo && mInfo->isReservedSlot(PresetOps::number(*copy)))
        PresetOps::setReserved(*copy, true);
    if (DeviceTypes::isJQDevice(DeviceTypes::DeviceTypeFromFidpid(mFidpid.load()))) {
        mPresetNumber = valueOr(mCurrentState->getCurrentStateIDMap(), "preset number", 0);
        auto display = std::make_shared<DTO::EventDisplayDTO>();
        display->device = self();
        display->text = displayText(mPresetNumber.load(), copy->getName());
        publish<Events::EventName::DisplayUpdate>(display);
    }
    // A reserved preset is reported as unchanged even while mChanged is set.
    const bool reserved = PresetOps::isReserved(*copy);
    publishCurrentPreset(copy, mChanged.load() && !reserved);
}

// Takes the changed flag from the caller as given, also for a reserved slot, and sends no display
// update.
void BaseDevice::notifyCurrentPreset(const std::string& tag, bool isChanged)
{
    if (!mCurrentState)
        return;
    auto copy = mCurrentState->currentPresetCopy();
    if (!copy)
        return;
    log.op(MidiLog::Operation::NotifyCurrentPreset, *mCurrentState)
        << "isChanged=" << (isChanged ? 1 : 0) << "; " << tag;
    if (mInfo && mInfo->isReservedSlot(PresetOps::number(*copy)))
        PresetOps::setReserved(*copy, true);
    publishCurrentPreset(copy, isChanged);
}

void BaseDevice::notifyCurrentPreset(const std::string& tag, std::int32_t engineRawValue)
{
    if (!mCurrentState)
        return;
    auto copy = mCurrentState->currentPresetCopy();
    if (!copy)
        return;
    log.op(MidiLog::Operation::NotifyCurrentPreset, *mCurrentState)
        << "engineRawValue=" << engineRawValue << "; " << tag;
    // The engine value is written into the outgoing copy, and the changed flag is taken straight
    // from mChanged.
    PresetOps::setEngine(*copy, engineRawValue);
    publishCurrentPreset(copy, mChanged.load());
}

void BaseDevice::notifySingleParameterUpdated(const std::string& name, std::int32_t value, bool isMirrored,
                                              Source source, const std::shared_ptr<Preset>& preset)
{
    auto record = std::make_shared<DTO::DeviceSingleParameterUpdatedDTO>();
    record->device = self();
    record->name = name;
    record->value = value;
    record->fidpid = static_cast<std::int32_t>(mFidpid.load());
    record->isMirrored = isMirrored;
    record->preset = preset;
    record->source = source;
    record->copiedAt = mChangesTaken.load();
    publish<Events::EventName::SingleParamaterUpdated>(record);
}

void BaseDevice::notifySingleExpressionParameterUpdated(const std::string& name, const ExpressionParam& assignment)
{
    auto record = std::make_shared<DTO::ExpresstionParameterUpdatedDTO>();
    record->device = self();
    record->name = name;
    record->parameter = assignment;
    publish<Events::EventName::SingleExpressionParamaterUpdated>(record);
}

// Uses the same event and record type as the single form. Here the parameters field is filled and
// name and parameter keep their defaults, so observers must look at which part is set.
void BaseDevice::notifyMultiExpressionParameterUpdated(const Expressions& assignments)
{
    auto record = std::make_shared<DTO::ExpresstionParameterUpdatedDTO>();
    record->device = self();
    record->parameters = assignments;
    publish<Events::EventName::SingleExpressionParamaterUpdated>(record);
}

void BaseDevice::notifyEditorInfo(const EditorInfo& info)
{
    auto record = std::make_shared<DTO::EditorInfoDTO>();
    record->device = self();
    record->editorInfo = info;
    record->parameters = getParameterStruct();
    // Without a current state the record still goes out, with state and expressions left at their
    // defaults.
    if (mCurrentState) {
        record->state = mCurrentState->getCurrentStateIDMap();
        record->expressions = mCurrentState->getExpressionParameters();
    }
    publish<Events::EventName::EditorInfoUpdated>(record);
}

void BaseDevice::notifyInterfaceInfoUpdated()
{
    auto record = std::make_shared<DTO::InterfaceInformationUpdatedDTO>();
    record->device = self();
    if (mInterfaceObserver)
        record->values = mInterfaceObserver->getValues();
    publish<Events::EventName::InterfaceInformationUpdate>(record);
}

void BaseDevice::notifyDevicePresetSelected(std::int32_t number)
{
    auto record = std::make_shared<DTO::PresetSelectedDTO>();
    record->device = self();
    record->index = number;
    publish<Events::EventName::PresetSelection>(record);
}

void BaseDevice::notifyState(PresetState state, const std::vector<std::int32_t>& numbers)
{
    auto record = std::make_shared<DTO::UpdatePresetStateDTO>();
    record->device = self();
    // One state applies to the whole list, and a repeated number simply sets the same value again.
    for (const auto number : numbers)
        record->states[number] = state;
    publish<Events::EventName::PresetStateUpdate>(record);
}

void BaseDevice::notifyPresetsNotWritten(const std::vector<std::int32_t>& numbers)
{
    if (numbers.empty())
        return;
    auto record = std::make_shared<DTO::PresetsNotWrittenDTO>();
    record->device = self();
    for (const auto number : numbers) {
        std::shared_ptr<PedalPreset> slot;
        // The range is checked before narrowing, since 65536 would wrap to 0 and pick up the name
        // of another slot.
        if (number >= 0 && number <= 0xFFFF)
            if (const auto held = mPresetList.find(static_cast<std::uint16_t>(number)))
                slot = *held;
        // numbers and names stay parallel: each number gets a name at the same index, empty when
        // no slot was found.
        record->numbers.push_back(number);
        record->names.push_back(slot ? slot->getName() : std::string());
    }
    publish<Events::EventName::PresetsNotWritten>(record);
}

} // namespace DC

// Rewrites LED values in place for models whose profile sets ledStatesShownByTrim; a null record
// or another model is left untouched.
void overrideLEDs(const std::shared_ptr<DTO::CurrentStateUpdatedDTO>& record)
{
    if (!record || !DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(record->fidpid)).device.ledStatesShownByTrim)
        return;
    auto& state = record->state;
    if (auto on = state.find("on led"); on != state.end() && on->second == 8)
        on->second = 4;
    const auto fav = state.find("fav led");
    if (fav == state.end())
        return;
    if (fav->second == 8) {
        fav->second = 4;
    } else if (fav->second == 11) {
        const auto trimIt = state.find("level trim");
        const auto trim = trimIt == state.end() ? 0 : trimIt->second;
        // The level trim picks the value in three bands: up to 85 gives 3, 86 to 170 gives 8, and
        // 171 or more gives 4. A missing trim counts as 0 and so gives 3.
        fav->second = trim <= 85 ? 3 : (trim <= 170 ? 8 : 4);
    }
}
