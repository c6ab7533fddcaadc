// The preset slots of a Kavrinth-platform pedal: the list read in batches of
// 20 slots beside a per-pedal cache in the store, the READ request, and the
// writing, saving, selecting and renaming of slots with the WRITE availability.

#include "DataBaseInterface.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Device/SavedSlot.h"
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"
#include "DispatchQueue/GlobalQueue.h"
#include "EventCenter/DTO.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "Utils/Analytic/MixPanel.h"
#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"

#include <chrono>
#include <future>
#include <thread>

namespace DC {

namespace {

using namespace std::chrono_literals;

constexpr auto BatchValueLimit = 10000ms;
constexpr int BatchValueAttempts = 3;
constexpr int SlotAttempts = 5;
constexpr auto SlotLimit = 5000ms;
constexpr auto StoreLimit = 10000ms;
constexpr auto WriteLimit = 5000ms;
constexpr auto SelectLimit = 5000ms;
// How often a wait looks at a stop or a cancellation.
constexpr auto WaitStep = 50ms;

// The READ gate, one for every Kavrinth-platform pedal.
std::mutex readSyncMutex;
bool readyToRead = true; // under readSyncMutex

// The answer of one request, shared with its completion function so that a
// late answer finds it still there.
template <typename T>
struct Answer {
    std::mutex mutex;
    std::condition_variable arrived;
    bool done = false;
    T value{};

    void set(T v)
    {
        {
            std::lock_guard lock(mutex);
            if (done)
                return;
            value = std::move(v);
            done = true;
        }
        arrived.notify_all();
    }
    // True once answered; `give_up` is asked between short steps.
    bool wait(std::chrono::milliseconds limit, const std::function<bool()>& giveUp = {})
    {
        std::unique_lock lock(mutex);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done) {
            if (giveUp && giveUp())
                return false;
            const auto now = std::chrono::steady_clock::now();
            if (now >= end)
                return false;
            arrived.wait_for(lock, std::min<std::chrono::steady_clock::duration>(WaitStep, end - now));
        }
        return true;
    }
};

bool entryIsWhole(const PresetCacheEntry& entry)
{
    if (entry.slots.size() != entry.size)
        return false;
    for (const auto& [slot, preset] : entry.slots)
        if (!preset)
            return false;
    return true;
}

bool isAcknowledgement(const std::shared_ptr<MidiCommand>& reply) { return reply && reply->cmd == CMD::ACK; }

// Writes one preset image into a slot and waits, bounded, for the pedal's
// acknowledgement; false when it refused or said nothing in time.
bool writeSlotAcknowledged(MidiDevice& device, std::uint16_t slot, const std::shared_ptr<Preset>& preset)
{
    auto acknowledged = std::make_shared<Answer<bool>>();
    auto command = std::make_shared<LegacySetPresetCommand>(slot, preset);
    command->callback = [acknowledged](std::shared_ptr<MidiCommand> reply) {
        acknowledged->set(isAcknowledgement(reply));
    };
    device.setCCTimeout(1000);
    device.send(command);
    if (!acknowledged->wait(WriteLimit))
        return false;
    std::lock_guard lock(acknowledged->mutex);
    return acknowledged->value;
}

} // namespace

// ---- the store ----

// Every pedal keeps its cache through one interface of its own kind; it is
// made on first use and lives as long as the program. Its queue ends with the
// engine.
std::shared_ptr<DataBaseInterface> LegacyPedal::cacheStore()
{
    static const auto* store = [] {
        const auto* made = new std::shared_ptr<DataBaseInterface>(std::make_shared<DataBaseInterface>());
        ProcessWideThreads::addStop([made] { (*made)->stop(); });
        return made;
    }();
    return *store;
}

void LegacyPedal::setBatchValueWait(ReplyWait wait)
{
    std::lock_guard lock(cacheMutex);
    batchValueWait = std::move(wait);
}

std::shared_ptr<PedalPresetCache> LegacyPedal::presetCacheCopy() const
{
    auto copy = std::make_shared<PedalPresetCache>();
    std::lock_guard lock(cacheMutex);
    if (!presetCache)
        return copy;
    copy->esn = presetCache->esn;
    for (const auto& [offset, entry] : presetCache->blocks)
        if (entry)
            copy->blocks[offset] = std::make_shared<PresetCacheEntry>(*entry);
    return copy;
}

void LegacyPedal::restoreCacheFromDB()
{
    const std::string serial = getSerialNumber();
    auto store = cacheStore();
    // Work queued after this task (the current-state read, READ) finds the
    // cache restored. The queue is stopped before the pedal's members go.
    mWorkQueue.async([this, serial, store] {
        auto answer = std::make_shared<Answer<std::shared_ptr<PedalPresetCache>>>();
        store->getCache(serial, [answer](std::shared_ptr<PedalPresetCache> cache, DCError) { answer->set(cache); });
        if (!answer->wait(StoreLimit))
            log.opError_Info("The preset cache was not read from the store in time");
        std::lock_guard lock(cacheMutex);
        if (presetCache)
            return;
        std::lock_guard answered(answer->mutex);
        presetCache = answer->value ? answer->value : std::make_shared<PedalPresetCache>();
        presetCache->esn = serial;
        for (auto& [offset, entry] : presetCache->blocks)
            if (entry)
                entry->complete = false;
    });
}

// ---- reading the list ----

bool LegacyPedal::loadingTurn()
{
    // A pedal that the device manager did not register takes its turn at once.
    return !mPresetLoadingHandler || mPresetLoadingHandler->tryLock();
}

void LegacyPedal::loadAllPresets()
{
    if (!connection())
        return;
    mStorageState = DeviceStorageState::LOADING;
    presetQueue.async([this] {
        beginPresetRead();
        auto cancel = std::make_shared<CancelHandle>();
        {
            std::lock_guard lock(mPresetListLoadMutex);
            mPresetLoadCancel = cancel;
        }
        if (const auto device = connection())
            device->retainScanerBlock();
        if (mPresetLoadingHandler)
            mPresetLoadingHandler->notifyStarted();
        try {
            // A slot taken from the cache is as old as the batch values read first.
            const std::uint64_t asked = framesSent();
            bool stopped = false;
            readBatchValues(cancel, stopped);
            if (!stopped && loadSlotsFromCache(cancel, asked)) {
                log.opPedalStorageStateChanged(*this) << "LOADED";
                mHistory.updateZeroPoint(mPresetList.snapshot());
                mInitialLoadStarted = false;
                mAllPresetsLoaded = true;
                if (mCurrentState && mCurrentState->mCurrentPresetNumber.load() < 0) {
                    if (const auto first = mPresetList.find(0); first && *first) {
                        setCurrentPreset(*first, true, Source::APP, false);
                        syncPatch(0);
                    }
                }
            }
        } catch (...) {
            log.opError_Info(droppedExceptionText("DC::LegacyPedal::loadAllPresets"));
        }
        endPresetListRead(cancel);
    });
}

void LegacyPedal::endPresetListRead(const std::shared_ptr<CancelHandle>& cancel)
{
    if (const auto device = connection())
        device->releaseScanerBlock();
    stopRequested = false;
    if (mPresetLoadingHandler)
        mPresetLoadingHandler->notifyFinished();
    if (cancel)
        cancel->markAsFinished();
    checkReadWriteAwailability();
    endPresetRead();
}

void LegacyPedal::readBatchValues(const std::shared_ptr<CancelHandle>& cancel, bool& stopped)
{
    const std::uint16_t count = mInfo ? mInfo->slotCount : 0;
    ReplyWait wait;
    {
        std::lock_guard lock(cacheMutex);
        wait = batchValueWait;
        if (!presetCache) {
            presetCache = std::make_shared<PedalPresetCache>();
            presetCache->esn = getSerialNumber();
        }
    }
    if (!wait) {
        // Looks at a stop or a cancellation between short steps.
        wait = [this, cancel](Semaphore& answered, std::chrono::milliseconds limit) {
            const auto end = std::chrono::steady_clock::now() + limit;
            for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
                if (answered.acquireFor(std::min<std::chrono::milliseconds>(WaitStep, left + 1ms)))
                    return true;
                if (stopRequested.load() || cancel->isCanceled())
                    return false;
            }
            return false;
        };
    }

    for (std::uint32_t offset = 0; offset + uuidBatchSize <= count; offset += uuidBatchSize) {
        for (int attempt = 0; attempt < BatchValueAttempts; ++attempt) {
            // A semaphore of each attempt: an answer to an earlier one that
            // comes late cannot pass for this one's.
            auto answered = std::make_shared<Semaphore>(0);
            auto request = std::make_shared<LegacyGetUUIDForBatch>(static_cast<std::uint16_t>(offset), uuidBatchSize);
            // The attempts are counted here, one frame each.
            request->tries = 1;
            request->callback = [this, weak = weak_from_this(), offset, answered](std::shared_ptr<MidiCommand> result) {
                const auto alive = weak.lock();
                if (!alive || !result)
                    return;
                const auto batch = std::dynamic_pointer_cast<LegacyGetUUIDForBatch>(result);
                const std::uint32_t value = batch ? batch->batchValue : 0;
                {
                    std::lock_guard lock(cacheMutex);
                    auto& entry = presetCache->blocks[static_cast<std::int32_t>(offset)];
                    if (!entry) {
                        entry = std::make_shared<PresetCacheEntry>();
                        entry->offset = offset;
                        entry->size = uuidBatchSize;
                    } else {
                        entry->complete = entry->crc == value && entryIsWhole(*entry);
                        // Older slots of a changed batch never pass for a re-read one.
                        if (!entry->complete)
                            entry->slots.clear();
                    }
                    entry->crc = value;
                }
                answered->release();
            };
            if (stopRequested.load() || !loadingTurn() || cancel->isCanceled()) {
                stopped = true;
                return;
            }
            sendTask(request);
            if (wait(*answered, BatchValueLimit))
                break;
            if (cancel->isCanceled()) {
                stopped = true;
                return;
            }
        }
    }
}

// False when the read was stopped or cancelled on the way.
bool LegacyPedal::loadSlotsFromCache(const std::shared_ptr<CancelHandle>& cancel, std::uint64_t asked)
{
    const std::uint16_t count = mInfo ? mInfo->slotCount : 0;
    std::vector<std::shared_ptr<PresetCacheEntry>> entries;
    {
        std::lock_guard lock(cacheMutex);
        for (const auto& [offset, entry] : presetCache->blocks)
            if (entry)
                entries.push_back(entry);
    }
    const std::string serial = getSerialNumber();
    for (const auto& entry : entries) {
        bool valid = false;
        std::map<std::int32_t, std::shared_ptr<PedalPreset>> cached;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        {
            std::lock_guard lock(cacheMutex);
            valid = entry->complete;
            cached = entry->slots;
            offset = entry->offset;
            size = entry->size;
        }
        if (valid) {
            for (std::uint32_t s = offset; s < offset + size; ++s) {
                const auto it = cached.find(static_cast<std::int32_t>(s));
                if (it == cached.end() || !it->second)
                    continue;
                // A copy goes into the list: the cache keeps the slot as the
                // pedal holds it, whatever the list's copy is given since.
                applyReadSlot(static_cast<std::uint16_t>(s), it->second->copyWithUUID(), asked);
            }
            actualizeStorageState();
            notifyPresets();
            continue;
        }
        if (stopRequested.load() || cancel->isCanceled())
            return false;

        {
            // The batch is read again whole before its entry counts as valid:
            // older slots never stand beside newly read ones.
            std::lock_guard lock(cacheMutex);
            entry->slots.clear();
            entry->complete = false;
        }
        {
            std::lock_guard lock(answeredSlotsMutex);
            answeredSlots.clear();
        }
        loadPresets(static_cast<std::uint16_t>(offset), static_cast<std::uint16_t>(size),
                    [](std::shared_ptr<Request>) {});
        if (offset + size == count) {
            mStorageState = DeviceStorageState::LOADED;
            if (mCurrentState)
                syncPatch(mCurrentState->mCurrentPresetNumber.load());
        }
        std::set<std::uint16_t> answered;
        {
            std::lock_guard lock(answeredSlotsMutex);
            answered.swap(answeredSlots);
        }
        std::shared_ptr<PresetCacheEntry> toStore;
        {
            std::lock_guard lock(cacheMutex);
            for (std::uint32_t s = offset; s < offset + size; ++s) {
                const auto slot = static_cast<std::uint16_t>(s);
                // The slot as read, not the list's copy, which the current
                // slot's edits change.
                const auto preset = mStoredPresetList.find(slot);
                // Only slots read in this run go into the entry.
                if (!preset || !*preset || answered.count(slot) == 0)
                    break;
                (*preset)->setNumber(static_cast<std::int32_t>(s), false);
                entry->slots[static_cast<std::int32_t>(s)] = *preset;
            }
            entry->complete = entry->slots.size() == uuidBatchSize && entryIsWhole(*entry);
            toStore = std::make_shared<PresetCacheEntry>(*entry);
        }
        auto saved = std::make_shared<Answer<bool>>();
        ++pendingCacheSaves;
        cacheStore()->saveCache(serial, toStore, [saved](DCError) { saved->set(true); });
        if (!saved->wait(StoreLimit))
            log.opError_Info("A preset cache entry was not stored in time");
        --pendingCacheSaves;
        actualizeStorageState();
        notifyPresets();
    }
    return true;
}

// Puts one preset read (or taken from the cache) into the slot map and its
// baseline, and follows it when it is the current slot.
void LegacyPedal::applyReadSlot(std::uint16_t slot, const std::shared_ptr<Preset>& preset, std::uint64_t asked)
{
    if (!preset)
        return;
    auto pedalPreset = std::dynamic_pointer_cast<PedalPreset>(preset);
    if (!pedalPreset)
        pedalPreset = std::make_shared<PedalPreset>(preset);
    std::lock_guard lock(mPresetReadMutex);
    // What the pedal holds is the slot as read: the comparison below gives
    // the current slot the live state's edit, which the pedal does not hold.
    mStoredPresetList.set(slot, pedalPreset->copyWithUUID());
    // A slot's own edit not written yet stays over what was read.
    const auto listed = keptSlotEdit(slot, pedalPreset);
    mPresetList.set(slot, listed);
    if (listed != pedalPreset) {
        if (mCurrentState && slot == mCurrentState->mCurrentPresetNumber.load())
            syncPatch(slot);
        return;
    }
    if (mCurrentState && slot == mCurrentState->mCurrentPresetNumber.load()) {
        mCurrentState->setSourcePresetId(PresetOps::uuid(*pedalPreset));
        // The working copy as it stands: an edit made in the application is
        // in the live state's values before its preset document takes it.
        auto live = mCurrentState->currentPresetCopyWithUUID();
        if (live)
            PresetOps::updateParameters(*live, mCurrentState->getCurrentStatePresetIDMap());
        // The slot's answer tells nothing of an edit made after it was asked.
        detectInitialChanges(live, pedalPreset, false, editedSince(asked));
        syncPatch(slot);
    }
}

void LegacyPedal::loadPresets(std::uint16_t first, std::uint16_t count, std::function<void(std::shared_ptr<Request>)>)
{
    if (mIsVirtual.load())
        return;
    const std::uint16_t slotCount = mInfo ? mInfo->slotCount : 0;
    std::shared_ptr<CancelHandle> cancel;
    {
        std::lock_guard lock(mPresetListLoadMutex);
        cancel = mPresetLoadCancel;
    }
    const auto cancelled = [&cancel] { return cancel && cancel->isCanceled(); };
    for (std::uint32_t s = first; s < static_cast<std::uint32_t>(first) + count; ++s) {
        const auto slot = static_cast<std::uint16_t>(s);
        // An answer may be to the first try: what was sent before it went.
        const std::uint64_t asked = framesSent();
        for (int attempt = 0; attempt < SlotAttempts; ++attempt) {
            // nullptr: answered without data; a preset: the slot.
            auto answer = std::make_shared<Answer<std::shared_ptr<Preset>>>();
            auto request = std::make_shared<LegacyGetShortPresetCommand>(slot);
            request->callback = [answer, slot, slotCount](std::shared_ptr<MidiCommand> result) {
                if (!result) {
                    answer->set(nullptr);
                    return;
                }
                const auto image = std::dynamic_pointer_cast<LegacyGetShortPresetCommand>(result);
                if (!image || result->cmd != CMD::GET)
                    return;
                // A late or foreign reply is not this slot's: the wait goes on.
                if (image->presetIndex != slot || image->presetIndex >= slotCount)
                    return;
                answer->set(image->preset);
            };
            if (cancelled()) {
                cancel->markAsFinished();
                return;
            }
            if (!connection() || stopRequested.load())
                return;
            if (!loadingTurn())
                return;
            sendTask(request);
            if (!answer->wait(SlotLimit, [&] { return cancelled() || stopRequested.load(); }))
                continue;
            std::shared_ptr<Preset> preset;
            {
                std::lock_guard lock(answer->mutex);
                preset = answer->value;
            }
            if (preset) {
                applyReadSlot(slot, preset, asked);
                std::lock_guard lock(answeredSlotsMutex);
                answeredSlots.insert(slot);
            }
            break;
        }
        if (stopRequested.load())
            return;
    }
}

void LegacyPedal::actualizeStorageState()
{
    {
        std::lock_guard lock(cacheMutex);
        if (presetCache)
            for (const auto& [offset, entry] : presetCache->blocks)
                if (entry && !entry->complete)
                    return;
    }
    mStorageState = DeviceStorageState::LOADED;
    if (mCurrentState)
        syncPatch(mCurrentState->mCurrentPresetNumber.load());
}

void LegacyPedal::readAndUpdatePresetList()
{
    {
        std::lock_guard lock(readSyncMutex);
        if (!readyToRead)
            return;
        readyToRead = false;
    }
    writeAvailable = false;
    auto record = std::make_shared<DTO::WriteButtonStateDTO>();
    record->device = self();
    record->isEnabled = false;
    publish<Events::EventName::WriteButtonState>(record);

    mWorkQueue.async([this] {
        std::shared_ptr<CancelHandle> running;
        {
            std::lock_guard lock(mPresetListLoadMutex);
            running = mPresetLoadCancel;
        }
        if (running)
            running->cancel([](bool) {});
        const bool queued = presetQueue.async([this] {
            mPresetList.clear();
            mStoredPresetList.clear();
            {
                std::lock_guard lock(cacheMutex);
                if (presetCache)
                    presetCache->blocks.clear();
            }
            mStorageState = DeviceStorageState::LOADING;
            notifyPresets();
            {
                std::lock_guard lock(mPresetListLoadMutex);
                mPresetLoadCancel.reset();
            }
            std::lock_guard lock(readSyncMutex);
            readyToRead = true;
        });
        if (!queued) {
            std::lock_guard lock(readSyncMutex);
            readyToRead = true;
            return;
        }
        const int current = mCurrentState ? mCurrentState->mCurrentPresetNumber.load() : -1;
        if (current >= 0 && static_cast<std::size_t>(current) < mPresetList.size()) {
            selectPresetOnDevice(static_cast<std::uint16_t>(current), nullptr);
            markChanged(false);
        }
        loadAllPresets();
    });
}

// ---- write availability ----

void LegacyPedal::checkReadWriteAwailability()
{
    const auto announce = [this](bool enabled) {
        auto record = std::make_shared<DTO::WriteButtonStateDTO>();
        record->device = self();
        record->isEnabled = enabled;
        publish<Events::EventName::WriteButtonState>(record);
    };
    if (mChanged.load()) {
        writeAvailable = true;
        announce(true);
        return;
    }
    for (const auto& [slot, preset] : mPresetList.snapshot()) {
        if (preset && preset->getIsChanged()) {
            if (!writeAvailable.exchange(true))
                announce(true);
            return;
        }
    }
    if (writeAvailable.exchange(false))
        announce(false);
}

// ---- writing ----

void LegacyPedal::writeChangedPresets()
{
    if (!connection())
        return;
    const auto pedal = std::static_pointer_cast<LegacyPedal>(shared_from_this());
    GlobalQueue::pedalInternal.async([pedal] {
        auto& self = *pedal;
        std::vector<std::int32_t> numbers;
        std::vector<std::pair<std::uint16_t, std::shared_ptr<PedalPreset>>> changed;
        for (const auto& [slot, preset] : self.mPresetList.snapshot()) {
            if (preset && preset->getIsChanged()) {
                numbers.push_back(PresetOps::number(*preset));
                changed.emplace_back(slot, preset);
            }
        }
        self.notifyState(PresetState::WRITING, numbers);
        std::this_thread::sleep_for(500ms);
        int written = 0;
        std::vector<std::int32_t> notWritten;
        for (const auto& [slot, preset] : changed) {
            const auto device = self.connection();
            if (!device) {
                notWritten.push_back(PresetOps::number(*preset));
                continue;
            }
            ++written;
            if (writeSlotAcknowledged(*device, slot, std::static_pointer_cast<Preset>(preset))) {
                preset->setIsChanged(false, "DC::LegacyPedal::writeChangedPresets");
                rememberStoredSlot(self, slot);
                if (self.mCurrentState && PresetOps::uuid(*preset) == self.mCurrentState->getSourcePresetId())
                    self.markChanged(false);
            } else {
                // The slot keeps its changes and WRITE stays available for it.
                self.log.opError_PresetWrite("The pedal did not acknowledge the write of slot " + std::to_string(slot));
                notWritten.push_back(PresetOps::number(*preset));
            }
            self.notifyState(PresetState::IDLE, {PresetOps::number(*preset)});
        }
        MixPanel::Instance().writePressed(written);
        self.notifyPresets();
        self.checkReadWriteAwailability();
        self.notifyPresetsNotWritten(notWritten);
    });
}

void LegacyPedal::savePreset(int slot, std::shared_ptr<Preset> preset)
{
    const auto device = connection();
    if (!device || !mCurrentState || slot < 0)
        return;
    mCurrentState->updatePresetFromCurrentState();
    const std::int32_t left = mCurrentState->mCurrentPresetNumber.load();
    std::shared_ptr<Preset> copy;
    if (slot == left) {
        copy = mCurrentState->currentPresetCopyWithUUID();
        if (copy)
            mCurrentState->setSourcePresetId(PresetOps::uuid(*copy));
    } else {
        copy = mCurrentState->currentPresetCopy();
    }
    if (!copy)
        return;
    if (preset)
        copy->setName(preset->getName(), true);
    copy->setNumber(slot, true);
    const bool ok = writeSlotAcknowledged(*device, static_cast<std::uint16_t>(slot), copy);
    // Unacknowledged, the slot shows the saved preset as changed, to be written again.
    updatePresetInList(slot, copy, !ok);
    if (ok)
        markChanged(false);
    else
        log.opError_PresetWrite("The pedal did not acknowledge the save into slot " + std::to_string(slot));
    if (ok && slot <= 0xFFFF) {
        if (slot == left) {
            rememberStoredSlot(*this, static_cast<std::uint16_t>(slot));
        } else {
            // The pedal goes to the slot that holds what it plays now, as a
            // click on that slot in the list takes it there. A slot read and
            // a change reported by the pedal mark the current slot under this
            // lock: between the slot left going back to what the pedal holds
            // and the selection moving to the saved slot, they would mark the
            // slot left changed, or give it the live state (the edit saved).
            std::lock_guard comparison(mPresetReadMutex);
            if (const auto saved = leaveForSavedSlot(*this, left, static_cast<std::uint16_t>(slot))) {
                static const char* const leds[] = {"A_LED", "B_LED", "C_LED"};
                const int shown = slotsPerBank();
                for (const char* led : leds)
                    mCurrentState->setParameterValue(led, 0, false);
                mCurrentState->setParameterValue(leds[slot % shown], 8, false);
                mCurrentState->mCurrentPresetNumber = slot;
                setCurrentPreset(saved, true, Source::DEVICE_STORAGE, false);
            }
        }
    }
    checkReadWriteAwailability();
    if (!ok)
        notifyPresetsNotWritten({slot});
}

void LegacyPedal::setCurrentPresetMidiDevice(std::shared_ptr<Preset> preset, bool)
{
    const auto device = connection();
    if (!device || !preset || !mInfo)
        return;
    const std::int32_t n = PresetOps::number(*preset);
    const auto number = static_cast<unsigned>(std::max(n, 0));
    auto offset = std::make_shared<LegacySetPresetOffsetIndex>(number / 128);
    auto index = std::make_shared<LegacySetPresetIndex>(number % 128);
    auto image = std::make_shared<LegacySetPresetCommand>(mInfo->slotCount, preset);

    const bool recording = mRecordTimeHistory.exchange(false);
    setTime(preset->getTime(), false);
    mRecordTimeHistory = recording;
    if (displayObserver)
        displayObserver->setName(preset->getName());

    // One byte carries the preset number of the globals frame: above 127 it
    // cannot, and the frame is left out.
    std::shared_ptr<LegacySetGlobals> globalsFrame;
    if (n >= 0 && n < 128)
        globalsFrame = std::make_shared<LegacySetGlobals>(6, static_cast<std::uint8_t>(n));
    for (const auto& frame : std::initializer_list<std::shared_ptr<MidiCommand>>{offset, index, globalsFrame, image})
        if (frame)
            frame->replyExpected = false;

    if (n != mInfo->curentStateIndex) {
        device->send(offset);
        std::this_thread::sleep_for(10ms);
        device->send(index);
        std::this_thread::sleep_for(10ms);
        if (globalsFrame)
            device->send(globalsFrame);
        std::this_thread::sleep_for(10ms);
        device->setCCTimeout(1000);
    }
    device->send(image);
    checkReadWriteAwailability();
}

void LegacyPedal::selectPresetOnDevice(std::uint16_t slot, std::shared_ptr<Preset>)
{
    presetQueue.async([this, slot] {
        const auto device = connection();
        if (!device)
            return;
        const std::uint16_t slotCount = mInfo ? mInfo->slotCount : 0;
        auto answer = std::make_shared<Answer<std::shared_ptr<Preset>>>();
        auto request = std::make_shared<LegacyGetPresetCommand>(slot);
        request->callback = [answer, slot, slotCount](std::shared_ptr<MidiCommand> result) {
            const auto image = std::dynamic_pointer_cast<LegacyGetPresetCommand>(result);
            if (!image) {
                answer->set(nullptr);
                return;
            }
            // Only the slot asked for, and one of the model's, is taken.
            if (image->presetIndex != slot || image->presetIndex >= slotCount)
                return;
            answer->set(image->preset ? std::make_shared<PedalPreset>(image->preset) : nullptr);
        };
        device->send(request);
        std::shared_ptr<Preset> preset;
        if (answer->wait(SelectLimit)) {
            std::lock_guard lock(answer->mutex);
            preset = answer->value;
        }
        if (preset)
            setCurrentPreset(preset, false, Source::DEVICE_STORAGE, false);
        checkReadWriteAwailability();
    });
}

void LegacyPedal::currentPresetRename(std::shared_ptr<PedalPreset> slot)
{
    if (slot && mCurrentState && PresetOps::number(*slot) == mCurrentState->mCurrentPresetNumber.load()) {
        mCurrentState->setPresetName(slot->getName());
        notifyCurrentPreset("");
        if (const auto copy = mCurrentState->currentPresetCopy())
            setCurrentPresetMidiDevice(copy, false);
        if (displayObserver)
            displayObserver->setName(slot->getName());
        markChanged(true);
    }
    checkReadWriteAwailability();
}

} // namespace DC
