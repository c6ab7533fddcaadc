// Reading a JSON-protocol pedal's current state when it connects (and when
// asked again), the manual-mode switch before it, whether WRITE may be used,
// and the query of the pedal's MIDI channel.

#include "DeviceManager/DCDevice/DCDevice.h"

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "EventCenter/DTO.h"
#include "Logger.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <thread>

namespace DC {

namespace {

constexpr auto kChannelWait = std::chrono::milliseconds(1000);
constexpr auto kAfterManualModeSwitch = std::chrono::milliseconds(200);

void textLog(const std::string& text) { Util::Logger::getInstance().addLog(Util::LoggerTag::Midi, text); }

// The families whose pedals can be left in manual mode: 0x17 and 0x19.
bool hasManualMode(std::uint32_t fidpid)
{
    const auto family = (fidpid >> 8) & 0xFF;
    return family == 0x17 || family == 0x19;
}

// A completion that does nothing: the input processing applies the reply.
void ignoreReply(std::shared_ptr<MidiCommand>) {}

} // namespace

// ---- write availability

void DCDevice::checkReadWriteAwailability()
{
    if (mChanged.load()) {
        mWriteAvailable = true;
        publishWriteAvailable(true);
        return;
    }
    // A copy: another queue may refill the list meanwhile.
    for (const auto& [number, slot] : getPresetList()) {
        if (slot && slot->getIsChanged() && !PresetOps::isReserved(*slot)) {
            if (!mWriteAvailable.exchange(true))
                publishWriteAvailable(true);
            return;
        }
    }
    if (mWriteAvailable.exchange(false))
        publishWriteAvailable(false);
}

// ---- current-state loading

void DCDevice::loadCurrentState()
{
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    mWorkQueue.async([weakSelf] {
        if (auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock()))
            self->loadCurrentStateTask();
    });
}

void DCDevice::loadCurrentStateSync()
{
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    mWorkQueue.async([weakSelf] {
        if (auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock()))
            self->loadCurrentStateSyncTask();
    });
}

void DCDevice::loadCurrentStateTask()
{
    const auto midi = connection();
    if (!midi || !mInfo || !mCurrentState)
        return;
    if (!mAllPresetsLoaded.load())
        notifyPresets();

    if (hasManualMode(mFidpid.load()) && checkIfManualMode()) {
        // Program 0 takes the pedal out of manual mode; the slots are read again afterwards.
        mCurrentState->mCurrentPresetNumber = 0;
        mAllPresetsLoaded = false;
        if (isHardwareConnected())
            midi->send(std::make_shared<MidiPC>(0));
        std::this_thread::sleep_for(kAfterManualModeSwitch);
    }

    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    auto config = std::make_shared<GetConfigCommand>();
    config->callback = ignoreReply;
    auto user = std::make_shared<GetUserCommand>();
    user->callback = ignoreReply;
    // Each read ends as read or as not read, never as neither: an answer that
    // is no preset (another request's, completing this one), or a preset that
    // could not be read, is no read, and is asked again as a missing one is.
    auto preset = std::make_shared<GetPresetCommand>(mInfo->curentStateIndex);
    preset->callback = [weakSelf](std::shared_ptr<MidiCommand> reply) {
        auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock());
        if (!self)
            return;
        const auto received = std::dynamic_pointer_cast<GetPresetCommand>(reply);
        if (received && received->tgt == TGT::PRESET && received->preset)
            self->currentPresetLoaded(*received);
        else
            self->currentStateNotLoaded();
    };
    auto state = std::make_shared<GetStateCommand>();
    state->callback = [weakSelf](std::shared_ptr<MidiCommand> reply) {
        auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock());
        if (!self)
            return;
        if (auto received = std::dynamic_pointer_cast<GetStateCommand>(reply))
            self->liveStateLoaded(*received);
        else
            self->currentStateNotLoaded();
    };
    textLog("Start load current state");

    midi->send(config);
    if (DeviceTypes::isJQDevice(mInfo->deviceType)) {
        midi->send(state);
    } else {
        midi->send(user);
        midi->send(preset);
    }
}

void DCDevice::currentPresetLoaded(const GetPresetCommand& reply)
{
    if (reply.tgt != TGT::PRESET || !mCurrentState)
        return;
    std::lock_guard lock(mStateLoadMutex);
    if (!mHistoryZeroPointSet.exchange(true))
        mHistory.updateZeroPoint(mCurrentState->mCurrentPresetNumber.load());
    if (mAllPresetsLoaded.load()) {
        // The slots were read before; a read of them under way reports its own end.
        auto state = mStorageState.load();
        while (state != DeviceStorageState::LOADING &&
               !mStorageState.compare_exchange_weak(state, DeviceStorageState::LOADED)) {
        }
    } else if (reply.preset) {
        mHistory.setZeroPoint(reply.preset);
        mCurrentState->setCurrentPreset(reply.preset, Source::DEVICE);
        resetHistoryChanges();
        notifyPedalHistoryUpdated(nullptr);
        // Every view shows what the pedal holds: a pedal back after it went
        // is current already and is not announced as it becomes so.
        notifyCurrentState("DC::DCDevice::loadCurrentState", true, false, false);
        mAllPresetsLoaded = true;
        loadAllPresets();
    }
    resumePollingOfTheCurrentPedal();
}

void DCDevice::resumePollingOfTheCurrentPedal()
{
    const PolingState polling = mPolingState.load();
    if ((polling == PolingState::PAUSED || polling == PolingState::WAIT_PAUSE) && mIsCurrent.load())
        startPolling();
}

void DCDevice::currentStateNotLoaded()
{
    // A pedal gone again is read anew when it comes back.
    if (!mCurrentState || !isHardwareConnected())
        return;
    if (mAllPresetsLoaded.load()) {
        // The slots are read (or under way): polling waits for nothing more.
        resumePollingOfTheCurrentPedal();
        return;
    }
    if (mCurrentStateFailures.fetch_add(1) + 1 < kCurrentStateReads) {
        textLog("The current state was not read; asking again");
        loadCurrentState();
        return;
    }
    std::lock_guard lock(mStateLoadMutex);
    if (mAllPresetsLoaded.load())
        return;
    textLog("The current state was not read; reading the slots without it");
    mAllPresetsLoaded = true;
    loadAllPresets();
    resumePollingOfTheCurrentPedal();
}

void DCDevice::liveStateLoaded(const GetStateCommand& reply)
{
    if (!mCurrentState)
        return;
    std::lock_guard lock(mStateLoadMutex);
    if (!mAllPresetsLoaded.load()) {
        std::optional<std::int32_t> number = reply.presetNumber;
        if (const auto found = reply.state.find("preset number"); found != reply.state.end())
            number = found->second;
        const auto midi = connection();
        if (number && midi) {
            auto request = std::make_shared<GetPresetCommand>(*number);
            std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
            request->callback = [weakSelf](std::shared_ptr<MidiCommand> answer) {
                auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock());
                const auto received = std::dynamic_pointer_cast<GetPresetCommand>(answer);
                if (!self || !self->mCurrentState || !received || received->tgt != TGT::PRESET || !received->preset)
                    return;
                self->mCurrentState->mCurrentPresetNumber = received->preset->number.load();
                self->mCurrentState->setCurrentPreset(received->preset, Source::DEVICE);
                self->notifyCurrentState("DC::DCDevice::loadCurrentState", true, false, false);
            };
            midi->send(request);
        }
        mAllPresetsLoaded = true;
        loadAllPresets();
    }
    // As after the current preset's read: a pedal back after it went (its
    // polling paused) is polled at once, not once every slot is read again.
    resumePollingOfTheCurrentPedal();
}

void DCDevice::loadCurrentStateSyncTask()
{
    const auto midi = connection();
    if (!midi || !mInfo || !mCurrentState)
        return;
    std::weak_ptr<BaseDevice> weakSelf = weak_from_this();
    auto preset = std::make_shared<GetPresetCommand>(mInfo->curentStateIndex);
    preset->callback = [weakSelf](std::shared_ptr<MidiCommand> reply) {
        auto self = std::dynamic_pointer_cast<DCDevice>(weakSelf.lock());
        const auto received = std::dynamic_pointer_cast<GetPresetCommand>(reply);
        if (!self || !received || received->tgt != TGT::PRESET)
            return;
        {
            std::lock_guard lock(self->mStateLoadMutex);
            if (!self->mAllPresetsLoaded.load() && received->preset) {
                self->mHistory.setZeroPoint(received->preset);
                self->resetHistoryChanges();
                self->mAllPresetsLoaded = true;
            }
        }
        self->notifyCurrentState("DC::DCDevice::loadCurrentStateSync", false, false);
    };
    auto user = std::make_shared<GetUserCommand>();
    user->callback = ignoreReply;
    auto config = std::make_shared<GetConfigCommand>();
    config->callback = ignoreReply;
    midi->send(user);
    midi->send(config);
    midi->send(preset);
}

// ---- MIDI channel

int DCDevice::updateChannel()
{
    const auto midi = connection();
    if (!midi)
        return 0;
    auto request = std::make_shared<GetConfigCommand>();
    const auto answer = exchange(midi, request, "updateChannel", kChannelWait);
    request->abandoned = true;
    if (const auto config = answer.inTime ? std::dynamic_pointer_cast<GetConfigCommand>(answer.reply) : nullptr) {
        // A JQ pedal's parsed settings always hold a channel; it counts only when the text has one.
        const bool jq = DeviceTypes::isJQDevice(mDeviceType.load());
        const auto channel = config->config.find("MIDI Channel");
        if (channel != config->config.end() && (!jq || !GetConfigCommand::extractMidiChannel(config->json).empty()))
            storeChannel(channel->second);
    }
    return mChannel.load();
}

void DCDevice::storeChannel(std::int32_t channel)
{
    if (mChannel.exchange(channel) == channel)
        return;
    auto record = std::make_shared<DTO::DeviceChannelChangedDTO>();
    record->device = self();
    record->channel = channel + 1;
    publish<Events::EventName::DeviceChannelChanged>(record);
}

} // namespace DC
