// Putting presets into a JSON-protocol pedal: the streamed transfer of the JQ
// models, auditions, raw JSON writes, the WRITE of every changed slot, saving
// into a slot and renaming a slot.

#include "DeviceManager/DCDevice/DCDevice.h"
#include "Profiles/ModelProfile.h"

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/Device/SavedSlot.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/ScannerBlock.h"
#include "DispatchQueue/GlobalQueue.h"
#include "Parsers/JSON_Parser.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "Timer/Timer.h"
#include "Utils/Analytic/MixPanel.h"

#include <algorithm>
#include <thread>

namespace DC {

namespace {

constexpr auto kFrameWait = std::chrono::milliseconds(2000);
constexpr std::size_t kChunkSize = 512;
constexpr auto kBeforeWrite = std::chrono::milliseconds(500);

std::mutex writeReportMutex;
DCDevice::WriteReport& writeReport()
{
    static auto* const report = new DCDevice::WriteReport([](int count) { MixPanel::Instance().writePressed(count); });
    return *report;
}

} // namespace

DCDevice::WriteReport DCDevice::setWriteReport(WriteReport report)
{
    std::lock_guard lock(writeReportMutex);
    std::swap(writeReport(), report);
    return report;
}

bool DCDevice::Exchange::acknowledged() const { return inTime && isAcknowledged(reply); }

DCDevice::Exchange DCDevice::exchange(const std::shared_ptr<MidiDevice>& midi,
                                      const std::shared_ptr<MidiCommand>& command, const std::string& operation,
                                      std::chrono::milliseconds limit, const std::shared_ptr<CancelHandle>& cancel)
{
    // Shared with the completion, which may run after this wait has ended.
    struct Wait {
        Semaphore done{0};
        std::mutex mutex;
        bool completed = false;
        std::shared_ptr<MidiCommand> reply;
    };
    auto wait = std::make_shared<Wait>();
    command->callback = [wait](std::shared_ptr<MidiCommand> reply) {
        {
            std::lock_guard lock(wait->mutex);
            if (wait->completed)
                return;
            wait->completed = true;
            wait->reply = std::move(reply);
        }
        wait->done.release();
    };
    // A cancel ends the wait at once.
    if (cancel) {
        cancel->setUnlock([weak = std::weak_ptr<Wait>(wait)] {
            if (const auto held = weak.lock())
                held->done.release();
        });
        if (cancel->isCanceled())
            wait->done.release();
    }
    midi->send(command);
    wait->done.acquireFor(limit);
    if (cancel)
        cancel->setUnlock(nullptr);
    Exchange result;
    {
        std::lock_guard lock(wait->mutex);
        result.inTime = wait->completed;
        result.reply = wait->reply;
        wait->completed = true; // too late from now on
    }
    if (!result.inTime) {
        command->abandoned = true;
        if (!(cancel && cancel->isCanceled()))
            log.error(*command) << "timeout! " << operation;
    }
    return result;
}

Version DCDevice::firmware() const
{
    const auto midi = connection();
    return midi ? midi->version() : mVersion;
}

void DCDevice::recheckWriteAvailability() { updateWriteAwailability(); }

bool DCDevice::jqDeviceMinVersionOk(DeviceType type, const Version& firmware)
{
    const auto& oldest = profileOf(type).protocol.writableFrom;
    return oldest && !(firmware < Version(oldest->major, oldest->minor, oldest->beta));
}

bool DCDevice::streamPreset(const std::shared_ptr<MidiDevice>& midi, const std::string& document, int slot,
                            CMD chunkCommand, const std::string& operation, bool* endUnanswered)
{
    if (endUnanswered)
        *endUnanswered = false;
    // The frames carry 7-bit text only: letters beyond ASCII go as \u
    // escapes, as in the one-message form. A document that cannot be written
    // so is not begun at all.
    const std::string text = sevenBitJson(document);
    if (!isSevenBitText(text)) {
        log.error(*this) << operation << ": the preset is not JSON in UTF-8; nothing sent";
        return false;
    }
    const auto model = static_cast<std::uint16_t>(mFidpid.load());
    if (!exchange(midi, std::make_shared<StreamPresetCommand>(CMD::BEGIN, slot, std::string(), model), operation,
                  kFrameWait)
             .acknowledged())
        return false;
    for (std::size_t offset = 0; offset < text.size(); offset += kChunkSize) {
        const std::string chunk = text.substr(offset, kChunkSize);
        if (!exchange(midi, std::make_shared<StreamPresetCommand>(chunkCommand, slot, chunk, model), operation,
                      kFrameWait)
                 .acknowledged())
            return false;
    }
    const auto end = exchange(midi, std::make_shared<StreamPresetCommand>(CMD::END, slot, std::string(), model),
                              operation, kFrameWait);
    if (endUnanswered)
        *endUnanswered = !end.inTime || !end.reply;
    return end.acknowledged();
}

bool DCDevice::auditionPreset(std::shared_ptr<Preset> preset, int slot)
{
    const auto midi = connection();
    if (!midi || !preset)
        return false;
    const DeviceType type = mDeviceType.load();
    if (DeviceTypes::isJQDevice(type) && jqDeviceMinVersionOk(type, firmware())) {
        mLastPresetChangeTime = std::chrono::steady_clock::now();
        ScannerBlock block(midi);
        bool endUnanswered = false;
        if (streamPreset(midi, PresetOps::json(*preset), slot, CMD::AUDITION, "auditionPreset", &endUnanswered))
            return true;
        // Every frame went and was taken, and only the END's answer is
        // late, as on a slow link: the pedal plays the preset it holds whole,
        // and what stands is taken as heard. Going back to the preset before
        // would leave the window apart from the pedal, and the polling would
        // find the live state apart from that preset's slot.
        if (endUnanswered)
            log.error(*this) << "auditionPreset: the end of preset " << slot
                             << " was not answered in time; taken as heard";
        return endUnanswered;
    }
    return exchange(midi, std::make_shared<SetPresetCommand>(slot, preset, true), "auditionPreset", kFrameWait)
        .acknowledged();
}

bool DCDevice::setRawJSONPreset(const std::string& json, int slot)
{
    const auto midi = connection();
    if (!midi)
        return false;
    const DeviceType type = mDeviceType.load();
    if (DeviceTypes::isJQDevice(type) && jqDeviceMinVersionOk(type, firmware())) {
        ScannerBlock block(midi);
        return streamPreset(midi, json, slot, CMD::SET, "setRawJSONPreset");
    }
    return exchange(midi, std::make_shared<SetPresetCommand>(slot, json), "setRawJSONPreset", kFrameWait)
        .acknowledged();
}

bool DCDevice::setPreset(std::shared_ptr<Preset> preset, int slot)
{
    const auto midi = connection();
    if (!midi || !preset)
        return false;
    const DeviceType type = mDeviceType.load();
    // A two-channel model takes presets streamed (from a release of its own on, for some).
    const auto& from = profileOf(type).protocol.streamsPresetsFrom;
    const bool stream =
        DeviceTypes::isJQDevice(type) && !(from && firmware() < Version(from->major, from->minor, from->beta));
    if (!stream)
        return exchange(midi, std::make_shared<SetPresetCommand>(slot, preset), "setPreset", kFrameWait).acknowledged();

    auto copy = PresetOps::copyWithUUID(*preset);
    copy->setNumber(slot, true);
    const std::string text = PresetOps::json(*copy);
    // Polling starts again and the scanner block goes on every way out.
    struct PollingPause {
        DCDevice& device;
        ~PollingPause() { device.startPolling(); }
    };
    stopPolling();
    PollingPause pause{*this};
    ScannerBlock block(midi);
    return streamPreset(midi, text, slot, CMD::SET, "setPreset");
}

void DCDevice::writeChangedPresets()
{
    std::weak_ptr<BaseDevice> weak = weak_from_this();
    GlobalQueue::pedalInternal.async([weak] {
        auto self = std::dynamic_pointer_cast<DCDevice>(weak.lock());
        if (!self || !self->connection())
            return;
        std::vector<std::int32_t> numbers;
        for (const auto& [number, slot] : self->getPresetList())
            if (slot && slot->getIsChanged())
                numbers.push_back(number);
        self->notifyState(PresetState::WRITING, numbers);
        std::this_thread::sleep_for(kBeforeWrite);

        int count = 0;
        std::vector<std::int32_t> notWritten;
        for (const std::int32_t number : numbers) {
            const auto found = self->mPresetList.find(static_cast<std::uint16_t>(number));
            if (!found || !*found)
                continue;
            const auto slot = *found;
            self->mPollSkipRounds = 5;
            ++count;
            slot->setNumber(number, true);
            // Its marks are cleared only once the pedal holds it; a slot that
            // failed stays changed, so that WRITE can send it again.
            if (self->setPreset(slot, number)) {
                slot->setIsChanged(false, "DC::DCDevice::writeChangedPresets");
                // The pedal now holds the whole document, defaults and all.
                slot->setMembersFilledIn({});
                rememberStoredSlot(*self, static_cast<std::uint16_t>(number));
                if (PresetOps::uuid(*slot) == self->mCurrentState->getSourcePresetId())
                    self->markChanged(false);
            } else {
                self->log.error(*self) << "writeChangedPresets: the pedal did not take preset " << number;
                notWritten.push_back(number);
            }
            self->notifyState(PresetState::IDLE, {number});
        }
        WriteReport report;
        {
            std::lock_guard lock(writeReportMutex);
            report = writeReport();
        }
        if (report)
            report(count);
        self->notifyPresets();
        self->recheckWriteAvailability();
        self->notifyPresetsNotWritten(notWritten);
    });
}

void DCDevice::savePreset(int slot, std::shared_ptr<Preset> preset)
{
    if (!connection() || !mCurrentState)
        return;
    mCurrentState->updatePresetFromCurrentState();
    const std::int32_t left = mCurrentState->mCurrentPresetNumber.load();
    std::shared_ptr<Preset> stored;
    if (slot == left) {
        stored = mCurrentState->currentPresetCopyWithUUID();
        if (stored)
            mCurrentState->setSourcePresetId(PresetOps::uuid(*stored));
    } else {
        stored = mCurrentState->currentPresetCopy();
    }
    if (!stored)
        return;

    // A name no other slot holds: "Room (1)" on the smaller models, "Room 1"
    // on the large ones; some models keep names as they are.
    const std::string given = preset ? preset->getName() : stored->getName();
    std::string name = given;
    const auto slots = getPresetList();
    const DeviceType type = mInfo ? mInfo->deviceType : mDeviceType.load();
    const auto& protocol = profileOf(type).protocol;
    if (!slots.empty() && !protocol.keepsDuplicateNames) {
        auto taken = [&slots](const std::string& candidate) {
            return std::any_of(slots.begin(), slots.end(),
                               [&](const auto& entry) { return entry.second && entry.second->getName() == candidate; });
        };
        for (int i = 1; taken(name); ++i)
            name = DeviceTypes::isDCDevice(type) ? given + " (" + std::to_string(i) + ")"
                                                 : given + " " + std::to_string(i);
    }
    stored->setName(name, true);
    stored->setNumber(slot, true);
    std::string text = PresetOps::json(*stored);
    try {
        JSON_Parser::setPosition(text, slot, protocol.documentNamesSlot ? 2 : 1);
        stored->setJsonParameters(text);
    } catch (const std::exception&) {
        // The document stays as it was.
    }

    if (setPreset(stored, slot)) {
        stored->setMembersFilledIn({});
        markChanged(false);
        updatePresetInList(slot, stored, false);
        if (slot == left || slot > 0xFFFF) {
            rememberStoredSlot(*this, static_cast<std::uint16_t>(slot));
            return;
        }
        // The pedal goes to the slot that holds what it plays now, as a
        // click on that slot in the list takes it there. The polling pass
        // compares the live state with the slot the pedal plays under this
        // lock: between the slot left going back to what the pedal holds
        // and the selection moving to the saved slot, it would find the live
        // state (the edit just saved) apart from the slot left, and mark that
        // slot changed again with the saved edit.
        std::lock_guard comparison(mPresetReadMutex);
        if (const auto saved = leaveForSavedSlot(*this, left, static_cast<std::uint16_t>(slot)))
            selectPresetOnDevice(static_cast<std::uint16_t>(slot), saved);
        return;
    }
    // Not stored: the live state and the marks stay, so nothing is lost.
    log.error(*this) << "savePreset: the pedal did not take preset " << slot;
    notifyState(PresetState::IDLE, {slot});
    recheckWriteAvailability();
    notifyPresetsNotWritten({slot});
}

void DCDevice::currentPresetRename(std::shared_ptr<PedalPreset> renamed)
{
    if (!renamed || !mCurrentState)
        return;
    const std::int32_t number = PresetOps::number(*renamed);
    const std::string name = renamed->getName();
    if (number == mCurrentState->mCurrentPresetNumber.load()) {
        mCurrentState->setPresetName(name);
        markChanged(true);
        notifyCurrentPreset("currentPresetRename");
        if (auto copy = mCurrentState->currentPresetCopy())
            setCurrentPresetMidiDevice(copy, false);
    }
    if (number >= 0)
        if (const auto found = mPresetList.find(static_cast<std::uint16_t>(number)); found && *found) {
            (*found)->setName(name, true);
            (*found)->markSlotEdit("currentPresetRename");
        }
    recheckWriteAvailability();
}

} // namespace DC
