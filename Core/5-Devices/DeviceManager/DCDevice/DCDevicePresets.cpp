// Reading the slots of a JSON-protocol pedal: the whole list when it
// connects or on READ, one slot again, and the reload of a slot whose edits
// the pedal is to drop.

#include "DeviceManager/DCDevice/DCDevice.h"
#include "Profiles/ModelProfile.h"

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/ScannerBlock.h"
#include "DeviceManager/Requests/PresetListRequest.h"
#include "EventCenter/DTO.h"
#include "Logger.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace DC {

namespace {

// One user read at a time across every JSON-protocol pedal.
std::atomic<bool> isRead{false};

constexpr auto kUserReadWait = std::chrono::milliseconds(5000);
constexpr auto kReloadWait = std::chrono::milliseconds(1000);
constexpr auto kBeforeRead = std::chrono::milliseconds(500);

// The models that keep a list of preset slots (the Halvorn's record serves
// every model without one of its own).
bool readsItsPresetList(DeviceType type) { return profileOf(type).protocol.readsPresetList; }

std::string normalisedName(std::string name)
{
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), space));
    name.erase(std::find_if_not(name.rbegin(), name.rend(), space).base(), name.end());
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

bool DCDevice::beginUserRead() { return !isRead.exchange(true); }

void DCDevice::endUserRead() { isRead = false; }

bool DCDevice::comparePresetNames(const Preset& a, const Preset& b)
{
    return normalisedName(a.getName()) == normalisedName(b.getName());
}

bool DCDevice::isReservedSlot(std::int64_t slot) const { return mInfo && mInfo->isReservedSlot(slot); }

std::shared_ptr<GetPresetCommand> DCDevice::readSlot(const std::shared_ptr<MidiDevice>& midi, int slot,
                                                     const std::string& operation, std::chrono::milliseconds limit)
{
    auto request = std::make_shared<GetPresetCommand>(slot);
    const auto result = exchange(midi, request, operation, limit);
    request->abandoned = true;
    return result.inTime ? std::dynamic_pointer_cast<GetPresetCommand>(result.reply) : nullptr;
}

void DCDevice::loadPresets(std::uint16_t first, std::uint16_t end, std::function<void(std::shared_ptr<Request>)> done)
{
    if (isVirtual())
        return;
    std::vector<std::uint16_t> slots;
    for (unsigned slot = first; slot < end; ++slot)
        if (!isReservedSlot(slot))
            slots.push_back(static_cast<std::uint16_t>(slot));
    auto request = std::make_shared<PresetListRequest>(std::move(slots), mPresetLoadingHandler);
    const auto midi = connection();
    // The scanner leaves the pedal alone until its slots are read: its
    // identity and serial-number requests would queue behind the slot
    // answers, and a pedal that misses its passes is taken for gone, which
    // ends the read with part of the list.
    auto block = midi ? std::make_shared<ScannerBlock>(midi) : nullptr;
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    request->onFinish([weakSelf, done, block](Request* finished) mutable {
        block.reset();
        auto held = std::static_pointer_cast<PresetListRequest>(finished->shared_from_this());
        if (auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock())) {
            self->storeReadSlots(*held);
            // No longer running by the time its caller hears of its end.
            std::lock_guard lock(self->mRequestsMutex);
            auto& list = self->mPendingRequests;
            list.erase(std::remove(list.begin(), list.end(), held), list.end());
        }
        if (done)
            done(held);
    });
    {
        std::lock_guard lock(mRequestsMutex);
        request->addToQueue(mPendingRequests);
    }
    request->setQueue(mRequestQueue);
    request->runOn(midi, nullptr);
}

void DCDevice::storeReadSlots(const PresetListRequest& request)
{
    const auto state = mCurrentState;
    for (const auto& [number, slot] : request.receivedPresetList()) {
        if (!slot)
            continue;
        const auto key = static_cast<std::uint16_t>(number);
        // A slot's own edit not written yet stays over what was read.
        const auto listed = keptSlotEdit(key, slot);
        mPresetList.set(key, listed);
        mStoredPresetList.set(key, PresetOps::copySlot(*slot));
        if (listed != slot)
            continue;
        if (state && PresetOps::number(*slot) == state->mCurrentPresetNumber.load()) {
            state->setSourcePresetId(PresetOps::uuid(*slot));
            if (auto live = state->currentPresetCopyWithUUID()) {
                PresetOps::updateExpressionList(*live, state->getExpressionParameters());
                detectInitialChanges(live, slot, true);
            }
            state->setPresetName(slot->getName());
            notifyCurrentPreset("DC::DCDevice::loadPresets");
        }
    }
    // The slots that put the pedal into manual mode are never read: they hold a placeholder.
    if (!mInfo)
        return;
    for (const std::uint16_t reserved : mInfo->reservedSlots) {
        auto placeholder = std::make_shared<PedalPreset>();
        PresetOps::setNumber(*placeholder, reserved);
        PresetOps::setDeviceType(*placeholder, static_cast<std::int32_t>(mDeviceType.load()));
        PresetOps::setReserved(*placeholder, true);
        PresetOps::setBlank(*placeholder, true);
        placeholder->setName("(manual mode)", false);
        mPresetList.set(reserved, placeholder);
        mStoredPresetList.set(reserved, PresetOps::copySlot(*placeholder));
    }
}

void DCDevice::loadAllPresets()
{
    if (isVirtual())
        return;
    const DeviceStorageState previous = mStorageState.exchange(DeviceStorageState::LOADING);
    if (previous == DeviceStorageState::LOADING)
        return;
    // Every model of this kind has a record (a model without one has the
    // Halvorn's); one that reads no list keeps the state it had.
    if (!mInfo || !readsItsPresetList(mInfo->deviceType)) {
        mStorageState = previous;
        return;
    }
    Util::Logger::getInstance().addLog(Util::LoggerTag::Midi, "Start load presets");
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    loadPresets(0, mInfo->slotCount, [weakSelf](std::shared_ptr<Request> finished) {
        auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock());
        if (!self)
            return;
        const auto read = std::static_pointer_cast<PresetListRequest>(finished)->receivedPresetList().size();
        Util::Logger::getInstance().addLog(Util::LoggerTag::Midi,
                                           "Preset loading finished: count=" + std::to_string(read));
        // Counted before the list is shown as loaded: a READ's task that
        // sees the list loaded sees this read's end too.
        ++self->mListReadsEnded;
        self->mStorageState = DeviceStorageState::LOADED;
        self->log.opPedalStorageStateChanged(*self) << "LOADED";
        self->mHistory.updateZeroPoint(self->getPresetList());
        self->recheckWriteAvailability();
        self->notifyPresets();
        self->startPolling();
    });
}

void DCDevice::publishWriteAvailable(bool available)
{
    mWriteAvailable = available;
    auto record = std::make_shared<DTO::WriteButtonStateDTO>();
    record->device = self();
    record->isEnabled = available;
    publish<Events::EventName::WriteButtonState>(record);
}

void DCDevice::readAndUpdatePresetList()
{
    if (!beginUserRead())
        return;
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    const std::uint64_t endedBefore = mListReadsEnded.load();
    const bool queued = mWorkQueue.async([weakSelf, endedBefore] {
        auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock());
        if (!self || !self->connection()) {
            endUserRead();
            return;
        }
        // A whole-list read under way answers this one: its list is
        // announced when it ends; so does one that has ended since this READ
        // was asked for (the task waits its turn on the queue, behind the
        // work that read the list on connection, say). A second read would
        // read every slot again after the list was shown, and put back the
        // pedal's copy of a slot the user had changed meanwhile.
        if (self->mStorageState.load() == DeviceStorageState::LOADING || self->mListReadsEnded.load() != endedBefore) {
            Util::Logger::getInstance().addLog(Util::LoggerTag::Midi, "Read request: the list is being read already");
            endUserRead();
            return;
        }
        self->publishWriteAvailable(false);
        self->mStorageState = DeviceStorageState::NOT_LOADED;
        const std::int32_t current = self->mCurrentState ? self->mCurrentState->mCurrentPresetNumber.load() : -1;
        if (current >= 0 && self->mInfo && current < self->mInfo->slotCount)
            self->reloadPreset(current);
        self->mPresetList.clear();
        self->mStoredPresetList.clear();
        self->notifyPresets();
        self->loadAllPresets();
        endUserRead();
        self->recheckWriteAvailability();
    });
    if (!queued)
        endUserRead();
}

void DCDevice::readPreset(int slot)
{
    // A manual-mode slot holds nothing to read: the turn stays free for the next read.
    if (slot < 0 || isReservedSlot(slot) || !beginUserRead())
        return;
    if (mCurrentState && slot == mCurrentState->mCurrentPresetNumber.load())
        mLastPresetChangeTime = std::chrono::steady_clock::now();
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    const bool queued = mWorkQueue.async([weakSelf, slot] {
        auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock());
        const auto midi = self ? self->connection() : nullptr;
        // Nothing to read: the slot and the storage state stay as they were.
        if (!midi || slot < 0 || self->isReservedSlot(slot)) {
            endUserRead();
            return;
        }
        self->readSlotAgain(midi, slot);
        endUserRead();
        self->recheckWriteAvailability();
    });
    if (!queued)
        endUserRead();
}

void DCDevice::readSlotAgain(const std::shared_ptr<MidiDevice>& midi, int slot)
{
    const DeviceStorageState previous = mStorageState.exchange(DeviceStorageState::NOT_LOADED);
    std::optional<std::int32_t> number;
    if (mInfo && slot < mInfo->slotCount)
        if (const auto held = mPresetList.find(static_cast<std::uint16_t>(slot)); held && *held)
            number = PresetOps::number(**held);
    notifyState(PresetState::READING, number ? std::vector<std::int32_t>{*number} : std::vector<std::int32_t>{});
    std::this_thread::sleep_for(kBeforeRead);

    const bool current = mCurrentState && slot == mCurrentState->mCurrentPresetNumber.load();
    if (current) {
        mLastPresetChangeTime = std::chrono::steady_clock::now();
        exchange(midi, std::make_shared<LoadPresetCommand>(slot), "operator()", kUserReadWait);
    }
    const auto reply = readSlot(midi, slot, "operator()", kUserReadWait);
    if (number)
        notifyState(PresetState::IDLE, {*number});

    if (reply && reply->preset) {
        auto read = std::make_shared<PedalPreset>(reply->preset);
        read->setIsChanged(false, "DC::DCDevice::readPreset:1");
        mPresetList.set(static_cast<std::uint16_t>(slot), read);
        mStoredPresetList.set(static_cast<std::uint16_t>(slot), PresetOps::copySlot(*read));
        if (current) {
            // The pedal dropped its edits of the slot: so does the application.
            mCurrentState->hasUnsavedChanges(false, "DC::DCDevice::readPreset");
            markChanged(false);
            setCurrentPreset(read, false, Source::DEVICE_STORAGE, false);
        }
        mStorageState = DeviceStorageState::LOADED;
    } else {
        // Not read: the slot keeps its preset and its marks.
        mStorageState = previous;
    }
    notifyPresets();
}

void DCDevice::reloadPreset(int slot)
{
    const auto midi = connection();
    if (!midi || slot < 0 || isReservedSlot(slot))
        return;
    exchange(midi, std::make_shared<LoadPresetCommand>(slot), "reloadPreset", kReloadWait);
    const auto reply = readSlot(midi, slot, "reloadPreset", kReloadWait);
    const auto held = mPresetList.find(static_cast<std::uint16_t>(slot));
    if (!reply || !reply->preset || !held || !*held)
        return;
    mLastPresetChangeTime = std::chrono::steady_clock::now();
    PresetOps::fill(**held, *reply->preset);
    (*held)->setIsChanged(false, "DC::DCDevice::reloadPreset");
    setCurrentPreset(reply->preset, false, Source::DEVICE_STORAGE, false);
}

} // namespace DC
