/*
 * Holds what the pedal kinds share: parameter records, live state, slot list, edit history and the
 * events that report them. Construction fills these from the model's built-in records and a sample
 * preset, so a device is usable before a pedal has answered. Edits then pass through
 * updatePresetInList and markChanged, which update the lists and flags and publish the result,
 * while startAnew resets the same state when a pedal reconnects. Names, host, records and edit
 * sets have their own mutexes, and the two queues are stopped before the members go.
 */
#include "DeviceManager/Device/BaseDevice.h"

#include "Profiles/ModelProfile.h"
#include "Registry/ValueMapper.h"
#include "DeviceManager/Device/DeviceHost.h"
#include "EventCenter/DTO.h"
#include "Parsers/JSON_Parser.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "Utils/DCChrono.h"
#include "Utils/SafeWrite.h"

#include <stdexcept>

std::mutex expressionMutex;

namespace DC {

namespace {

std::string samplePreset(DeviceType type)
{
    switch (profileOf(type).device.samplePreset) {
    case SamplePreset::ruvenna:
        return JSON_Parser::mockPresetRuvennaByIndex(0);
    case SamplePreset::halvorn:
        return JSON_Parser::mockPresetHalvornByIndex(0);
    case SamplePreset::cendral:
        return JSON_Parser::mockPresetCendralByIndex(0);
    case SamplePreset::nimbrel:
        return JSON_Parser::mockPresetNimbrelByIndex(0);
    case SamplePreset::wexley:
        return JSON_Parser::mockPresetWexleyByIndex(0);
    case SamplePreset::hathervane:
        return JSON_Parser::mockPresetHathervaneByIndex(0);
    case SamplePreset::none:
        break;
    }
    return {};
}

// Stands in for a preset until one is read. Number -1 can match no slot, because the slot list is
// keyed by unsigned 16-bit numbers.
std::shared_ptr<Preset> makeSamplePreset(DeviceType type)
{
    auto preset = std::make_shared<Preset>();
    preset->number = -1;
    preset->deviceType = type;
    preset->engine = 0;
    preset->setJsonParameters(samplePreset(type));
    return preset;
}

} // namespace

DeviceType getDeviceType(int fidpid) { return DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(fidpid)); }

BaseDevice::BaseDevice() = default;

BaseDevice::BaseDevice(DeviceType type)
{
    mInfo = CreateDeviceInfo(type);
    constructFromModel(type, true, false);
}

BaseDevice::BaseDevice(DeviceType type, std::shared_ptr<Process> process) : mProcess(std::move(process))
{
    mInfo = CreateDeviceInfo(type);
    constructFromModel(type, false, true);
}

// The two public constructors differ only in the flags: one attaches display mappers and leaves
// mParameterStruct to be built on first request, the other stores the records at once and attaches
// no mappers.
void BaseDevice::constructFromModel(DeviceType type, bool attachMappers, bool keepStruct)
{
    mDeviceType = type;
    mHistory.setDevice(type, false);
    mCreationDate = DCChrono::timeNow();
    mEditorInfo = JSON_Parser::getEditorJson(type);
    auto records = JSON_Parser::getMockParametersStructFor(type);
    mInterfaceObserver = InterfaceObserverFactory::createInterfaceObserver(type);
    if (keepStruct)
        mParameterStruct = records;
    // A model without records ends here. With attachMappers it still gets an empty live state;
    // otherwise mCurrentState stays null, which is why later methods test it.
    if (records.empty()) {
        if (attachMappers)
            mCurrentState = std::make_shared<CurrentState>();
        return;
    }
    if (attachMappers)
        fillValueMapper(records);
    auto preset = makeSamplePreset(type);
    mCurrentState = std::make_shared<CurrentState>(makeParameterList(records, type), preset);
    mCurrentState->setCurrentPreset(preset, Source::UNKNOWN);
    for (const auto& record : records) {
        mParameters.push_back(record);
        mParametersByName[record->identifier] = record;
    }
}

// Queued work may still use this object, so the queues stop before any member is destroyed. A
// derived class's own members are already gone at this point; work that touches them has to be
// ended earlier, through stopInteractions. The queues are then stopped twice, so stop must accept
// a repeated call.
BaseDevice::~BaseDevice() { shutdownQueues(); }

void BaseDevice::stopInteractions() { shutdownQueues(); }

bool BaseDevice::runsOnThisThread() const { return mWorkQueue.isCurrent() || mCommandQueue.isCurrent(); }

void BaseDevice::shutdownQueues()
{
    mWorkQueue.stop();
    mCommandQueue.stop();
}

// Gives null, where shared_from_this would throw, when no shared_ptr owns the device, as during
// construction. Records published then carry no device.
std::shared_ptr<BaseDevice> BaseDevice::self() { return weak_from_this().lock(); }

ParameterList BaseDevice::makeParameterList(const DCDeviceParameters& records, DeviceType type)
{
    ParameterList list(records);
    std::vector<std::string> presetKeys;
    // The sample is built just for its keys, which tell the list which parameters a preset stores;
    // the values are not used.
    for (const auto& [key, value] : PresetOps::getParameters(*makeSamplePreset(type)))
        presetKeys.push_back(key);
    list.bindPresetKeys(presetKeys);
    return list;
}

// Returns an owning pointer, so the manager cannot vanish while the caller uses it. It is null
// once the manager is gone, and pushToManager then drops the event.
std::shared_ptr<DeviceHost> BaseDevice::host() const
{
    std::lock_guard lock(mHostMutex);
    return mHost.lock();
}

void BaseDevice::setHost(std::weak_ptr<DeviceHost> host)
{
    std::lock_guard lock(mHostMutex);
    mHost = std::move(host);
}

void BaseDevice::pushToManager(Events::EventName name, Events::Payload record)
{
    if (const auto manager = host())
        manager->bus().pushEvent(name, std::move(record));
}

std::string BaseDevice::getName() const
{
    std::lock_guard lock(mTextMutex);
    return mName;
}
void BaseDevice::setName(const std::string& name)
{
    std::lock_guard lock(mTextMutex);
    mName = name;
}
std::string BaseDevice::getSerialNumber() const
{
    std::lock_guard lock(mTextMutex);
    return mSerialNumber;
}
void BaseDevice::setSerialNumber(const std::string& serial)
{
    std::lock_guard lock(mTextMutex);
    mSerialNumber = serial;
}

std::map<std::int32_t, DCFavoriteSlot> BaseDevice::getFavoritePresetSlots() const
{
    return DeviceTypes::getFavoritePresetSlots(mDeviceType.load());
}

void BaseDevice::fillValueMapper(const DCDeviceParameters& records)
{
    const auto code = mFidpid.load();
    const std::string timeId = DeviceTypes::timeParameterOf(DeviceTypes::DeviceTypeFromFidpid(code));
    for (const auto& record : records) {
        if (!record)
            continue;
        // Without the empty test, a model that has no time parameter would treat a record with an
        // empty identifier as one.
        const bool timeParameter = !timeId.empty() && record->identifier == timeId;
        if (timeParameter) {
            // The byte-opcode kind attaches the pedal-bound time mapper once it exists.
            record->displayMapper =
                ValueMapperFactory::createTimeMapper(static_cast<std::uint16_t>(code), record->identifier, nullptr);
            record->valueObserver = getTimeValueObserver();
            continue;
        }
        auto group = ValueMapperFactory::createMapper(static_cast<std::uint16_t>(code), record->name);
        record->displayMapper = group.withUnit;
        record->secondDisplayMapper = group.withoutUnit;
        record->reverseMapper = group.reverse;
    }
}

DCDeviceParameters BaseDevice::getParameterStruct()
{
    std::lock_guard lock(mStructMutex);
    // Built on first request under the lock. If the model yields no records, the next call tries
    // again.
    if (mParameterStruct.empty()) {
        mParameterStruct = JSON_Parser::getMockParametersStructFor(mDeviceType.load());
        fillValueMapper(mParameterStruct);
    }
    return mParameterStruct;
}

DCDeviceParameters BaseDevice::getCleanParameterStruct()
{
    std::lock_guard lock(mStructMutex);
    if (mParameterStruct.empty())
        mParameterStruct = JSON_Parser::getMockParametersStructFor(mDeviceType.load());
    return mParameterStruct;
}

// Every value is read on its own, so the entry is not one consistent moment if another thread
// changes the device meanwhile.
void BaseDevice::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::PedalInfo pedal;
    pedal.serial = getSerialNumber();
    pedal.fidpid = static_cast<std::uint16_t>(mFidpid.load());
    pedal.presetNumber = mPresetNumber.load();
    pedal.deviceType = mDeviceType.load();
    pedal.connected = isHardwareConnected();
    pedal.isVirtual = mIsVirtual.load();
    pedal.channel = mChannel.load();
    pedal.dirty = mChanged.load();
    pedal.storageState = static_cast<MidiLog::StorageState>(mStorageState.load());
    entry.pedal = pedal;
}

namespace {
// Being noreturn, it lets the methods below that promise a handle end without a return statement.
// The refusal reaches the caller as an exception; the callbacks passed in are not called.
[[noreturn]] void unsupported(const char* operation)
{
    throw std::runtime_error(std::string(operation) + " not suported for this device");
}
} // namespace

void BaseDevice::getFileTree(std::function<void(std::shared_ptr<PresetList::Node>, std::optional<std::string>)>,
                             std::shared_ptr<std::atomic<bool>>)
{
    unsupported("getFileTree");
}
std::shared_ptr<CancelHandle> BaseDevice::loadFile(const std::string&, const std::string&, const KorverbMeta&,
                                                   std::function<void(float, bool, bool)>)
{
    unsupported("loadFile");
}
std::shared_ptr<CancelHandle> BaseDevice::createFolder(const std::string&, const std::string&,
                                                       std::function<void(bool, const std::string&)>)
{
    unsupported("createFolder");
}
std::shared_ptr<CancelHandle> BaseDevice::remove(const std::string&, std::function<void(bool)>)
{
    unsupported("remove");
}
std::shared_ptr<CancelHandle> BaseDevice::move(const std::string&, const std::string&, std::function<void(bool)>)
{
    unsupported("move");
}
void BaseDevice::setImpulse(const std::string&, const std::string&) { unsupported("setImpulse"); }

// ---- slot lists and changed flag ----

void BaseDevice::updatePresetInList(int slot, const std::shared_ptr<Preset>& preset, bool changed)
{
    // An edit of a reserved slot ends here, with no event and no change of the flag.
    if (mInfo && mInfo->isReservedSlot(slot))
        return;
    // A null preset leaves the list alone, but the events below still go out and the changed flag
    // may still be set.
    if (preset) {
        // Walks a snapshot, so replacing an entry does not disturb the loop. The match goes by the
        // number inside the preset, and that entry's key is then used for the replacement.
        for (const auto& [key, current] : mPresetList.snapshot()) {
            if (!current || PresetOps::number(*current) != slot)
                continue;
            auto replacement = PresetOps::makeSlot(*preset);
            // Marked before it enters the list, so no reader finds the new slot without its mark.
            if (changed)
                replacement->markSlotEdit("BaseDevice::updatePresetInList");
            mPresetList.replace(key, replacement);
            break;
        }
    }
    notifyPresets();
    // The pedal's changed mark is its current preset's: an edit of another
    // slot marks that slot alone (WRITE follows the slots' own marks).
    if (changed && mCurrentState && slot == mCurrentState->mCurrentPresetNumber.load())
        mChanged = true;
    // Passes the flag as it stands: with slot 3 current, an edit of slot 7 publishes the badge
    // again without altering it.
    markChanged(mChanged.load());
}

// ---- a pedal that comes back ----

void BaseDevice::startAnew()
{
    // The marks an edit of the working copy made go with it, and the slot
    // shows what the pedal held when it was last read until it is read
    // again; a slot's own edit stays.
    const auto stored = mStoredPresetList.snapshot();
    // Collects the slots whose own edit outlives the connection. They become mEditsNotPlayed
    // below, which holdsEditThePedalDoesNotPlay consults.
    std::set<std::int32_t> kept;
    for (const auto& [number, slot] : mPresetList.snapshot()) {
        if (slot && slot->getIsSlotEdit())
            kept.insert(number);
        if (!slot || !slot->getIsChanged() || slot->getIsSlotEdit())
            continue;
        const auto read = stored.find(number);
        if (read != stored.end() && read->second) {
            // A copy, so that clearing the mark here and editing the slot later leave the stored
            // list as it was read.
            auto copy = PresetOps::copySlot(*read->second);
            copy->setIsChanged(false, "BaseDevice::startAnew");
            mPresetList.replace(number, copy);
        } else {
            // Nothing was read for this slot, so its content stays and just the mark goes.
            slot->setIsChanged(false, "BaseDevice::startAnew");
        }
    }
    {
        std::lock_guard lock(mEditsNotPlayedMutex);
        // Replaces the whole set, so slots noted for an earlier connection and no longer edited
        // drop out.
        mEditsNotPlayed = std::move(kept);
    }
    // The history of the earlier connection restores what that pedal held.
    mHistory.clearHistory();
    mSelectedHistoryIndex = -5;
    mHistoryZeroPointSet = false;
    {
        std::lock_guard lock(mHistoryChangesMutex);
        mPendingChanges.clear();
    }
    mAllPresetsLoaded = false;
    mInitialLoadStarted = false;
    // What the live state held is the earlier connection's: a value the
    // pedal does not report stands at its default, as when it first came.
    if (mCurrentState)
        mCurrentState->restoreDefaults();
    // Set directly as well, because markChanged returns before touching the flag when the current
    // preset is reserved.
    mChanged = false;
    markChanged(false);
    // Listeners are told after the resets above, so one that reads the device back finds the
    // history, slots and live state already renewed.
    notifyPedalHistoryUpdated(nullptr);
    notifyPresets();
    notifyCurrentState("BaseDevice::startAnew", false, false, false);
    updateWriteAwailability();
}

// Decides what a slot should hold after it has been read: the held edit if it still differs from
// the pedal's content, else the fresh read. An edit renamed to "Lead" wins over a read named
// "Clean"; if name, parameters and engine all agree, the read wins and the edit mark goes with the
// old object. Nothing is stored here; that is left to the caller.
std::shared_ptr<PedalPreset> BaseDevice::keptSlotEdit(std::uint16_t slot,
                                                      const std::shared_ptr<PedalPreset>& read) const
{
    const auto held = mPresetList.find(slot);
    if (!read || !held || !*held || *held == read || !(*held)->getIsSlotEdit())
        return read;
    const auto& edit = *held;
    // Written before the connection that made it ended: nothing is left to write.
    if (edit->getName() == read->getName() && PresetOps::getParameters(*edit) == PresetOps::getParameters(*read) &&
        PresetOps::engine(*edit) == PresetOps::engine(*read))
        return read;
    return edit;
}

// Needs both signs: the slot was noted at the last reconnect, and it still holds an edit. The note
// alone may be out of date, since the slot can have been replaced in the meantime.
bool BaseDevice::holdsEditThePedalDoesNotPlay(std::int32_t slot) const
{
    {
        std::lock_guard lock(mEditsNotPlayedMutex);
        if (mEditsNotPlayed.count(slot) == 0)
            return false;
    }
    // The range test comes before the cast, which would otherwise wrap: 65536 would answer for
    // slot 0 and -1 for slot 65535.
    const auto held = slot >= 0 && slot <= 0xFFFF ? mPresetList.find(static_cast<std::uint16_t>(slot)) : std::nullopt;
    return held && *held && (*held)->getIsSlotEdit();
}

// Removes the note alone; the slot keeps its edit mark. A slot that was not noted is ignored.
void BaseDevice::editPlayedAgain(std::int32_t slot)
{
    std::lock_guard lock(mEditsNotPlayedMutex);
    mEditsNotPlayed.erase(slot);
}

void BaseDevice::notifyPresets()
{
    // Carries the whole list, not a difference, so a receiver can replace what it shows. Without
    // device info the slot count is 0.
    auto record = std::make_shared<DTO::DevicePresetListUpdatedDTO>();
    record->firstSlot = 0;
    record->slotCount = mInfo ? mInfo->slotCount : 0;
    record->presets = mPresetList.snapshot();
    record->device = self();
    record->storageState = mStorageState.load();
    if (mInfo)
        record->reservedSlots = mInfo->reservedSlots;
    publish<Events::EventName::PresetListUpdate>(record);
}

void BaseDevice::markChanged(bool changed)
{
    // Reserved presets have no changed state: both tests leave the flag, the log and the badge
    // untouched.
    if (mCurrentState && mCurrentState->isCurrentPresetReserved())
        return;
    if (mInfo && mCurrentState && mInfo->isReservedSlot(mCurrentState->mCurrentPresetNumber.load()))
        return;
    // The exchange sets and compares in one step, so two threads setting the same value log the
    // change once. The badge event below goes out even when nothing changed.
    if (mChanged.exchange(changed) != changed) {
        log.op(changed ? MidiLog::Operation::PedalMarkedDirty : MidiLog::Operation::PedalMarkedClean,
               std::string_view("BaseDevice::markChanged"), MidiLog::ContextList{});
    }
    auto record = std::make_shared<DTO::PresetChangedBadgeDTO>();
    record->isChanged = mChanged.load();
    record->device = self();
    publish<Events::EventName::PresetChangedBadgeUpdated>(record);
}

void BaseDevice::notifyPatchOrBackupLoadedToVector(const std::string& name, std::vector<std::uint8_t> data)
{
    {
        // The lock ends before the event is published, so a listener may call
        // savePatchOrBackupVectorToFile straight from its handler, which takes the same mutex. An
        // earlier export that was not saved is overwritten.
        std::lock_guard lock(mTextMutex);
        mExportBuffer = std::move(data);
    }
    auto record = std::make_shared<DTO::PatchOrBackupLoadedToVectorDTO>();
    record->fileName = name;
    publish<Events::EventName::DevicePresetLoadedToVector>(record);
}

bool BaseDevice::savePatchOrBackupVectorToFile(const std::string& path)
{
    // Held during the file write, so that a new export cannot swap the buffer halfway; the name
    // and serial number accessors wait as well.
    std::lock_guard lock(mTextMutex);
    // On failure the buffer is kept, and the save can be tried again with another path. After
    // success it is empty, so a second save would have no data left.
    if (!FileUtils::writeFileSafely(path, mExportBuffer))
        return false;
    mExportBuffer.clear();
    return true;
}

void BaseDevice::printCurrentState(const std::string&) {}

} // namespace DC
