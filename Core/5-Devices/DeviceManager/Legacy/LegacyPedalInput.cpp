// What a Kavrinth-platform pedal sends: parsed replies, control changes,
// program changes and bank values, and connection changes.

#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/Legacy/LegacyProtocol.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "Utils/DroppedException.h"

namespace DC {

namespace {

constexpr std::size_t ShortImageMinimum = 111;
constexpr std::size_t FullImageMinimum = 616;
constexpr std::size_t GlobalsMinimum = 11;
constexpr int SkipWindow = 32;
constexpr int EngineRereadDelayMs = 400;
const char* const Leds[] = {"A_LED", "B_LED", "C_LED"};

constexpr std::uint8_t opcodeOf(TGT tgt) { return static_cast<std::uint8_t>(tgt); }

// The pedal's engine number for a selector position, and back.
int engineForSelector(int selector) { return selector >= 7 ? selector - 7 : selector + 5; }

} // namespace

int LegacyPedal::slotsPerBank() const { return profileOf(mDeviceType.load()).protocol.slotsPerBank; }

// Darkens all three footswitch LEDs and lights one; no announcement.
void LegacyPedal::lightFootswitch(int footswitch)
{
    if (!mCurrentState)
        return;
    for (const char* led : Leds)
        mCurrentState->setGlobalValue(led, 0);
    if (footswitch >= 0 && footswitch <= 2)
        mCurrentState->setGlobalValue(Leds[footswitch], 8);
}

std::shared_ptr<MidiCommand> LegacyPedal::processInput(std::shared_ptr<MidiCommand> command)
{
    if (!command)
        return nullptr;
    try {
        // An acknowledgement carries the target of the request it answers;
        // it is never read as a report of that target.
        if (command->cmd == CMD::ACK)
            return std::make_shared<MidiCommand>(*command);

        const std::uint8_t target = opcodeOf(command->tgt);
        if (target == MidiProtocol::Opcode::Bypass) {
            auto reply = std::make_shared<LegacyBypassCommand>(*command);
            updateBypassState(reply->bypass);
            return reply;
        }
        if (target == MidiProtocol::Opcode::GetShortPreset && command->cmd == CMD::SET) {
            if (command->payload.size() < ShortImageMinimum)
                return nullptr;
            return std::make_shared<LegacyGetShortPresetCommand>(*command);
        }
        if (command->tgt == TGT::PRESET && command->cmd == CMD::SET) {
            if (command->payload.size() < FullImageMinimum)
                return nullptr;
            auto reply = std::make_shared<LegacyGetPresetCommand>(*command);
            reply->logName = "Load preset";
            log.opReceive(*reply);
            if (mInfo && reply->presetIndex == mInfo->slotCount)
                applyCurrentStateImage(reply);
            return reply;
        }
        if (target == MidiProtocol::Opcode::GetUUIDForBatch && command->cmd == CMD::GET) {
            auto reply = std::make_shared<LegacyGetUUIDForBatch>(*command);
            return reply->batchValue != 0 ? reply : nullptr;
        }
        if (target == MidiProtocol::Opcode::SetDisplayMode) {
            const LegacySetDisplayMode report(*command);
            if (!report.mode)
                return nullptr;
            const int mode = *report.mode;
            if (displayObserver)
                displayObserver->pushMode(static_cast<KavrinthDisplayMode>(mode));
            nameShown = mode == static_cast<int>(KavrinthDisplayMode::Name);
            timeShown = mode == static_cast<int>(KavrinthDisplayMode::Time);
            // Only the time and name modes say anything about the time format;
            // the menu modes leave it, and the display's menu text, alone.
            if (mode == static_cast<int>(KavrinthDisplayMode::Time) ||
                mode == static_cast<int>(KavrinthDisplayMode::Name)) {
                int echoes = ignoredModeEchoes.load();
                while (echoes > 0 && !ignoredModeEchoes.compare_exchange_weak(echoes, echoes - 1)) {
                }
                if (echoes == 0)
                    updateTimeFormatFromGlobals();
            }
            return nullptr;
        }
        if (command->tgt == TGT::CONFIG) {
            const auto legacy = std::dynamic_pointer_cast<LegacyMidiCommand>(command);
            const int subKind = legacy ? legacy->subKind : LegacyMidiCommand::NoSubKind;
            if (subKind == LegacyMidiCommand::KnobAssigned && command->payload.size() >= 3) {
                potAssignedFromPedal(command->payload[2], command->payload[1]);
                return nullptr;
            }
            if (subKind == LegacyMidiCommand::GlobalsChanged) {
                getGlobals();
                return nullptr;
            }
            auto reply = std::make_shared<LegacyGetGlobals>(*command);
            if (reply->hexString.empty() || reply->hexString == "6B 7F 00")
                return nullptr;
            if (reply->payload.size() >= GlobalsMinimum)
                applyGlobals(reply->payload);
            return reply;
        }
        if (target == MidiProtocol::Opcode::SetTime) {
            auto reply = std::make_shared<LegacySetTime>(*command);
            setTime(reply->time(), true);
            return reply;
        }
    } catch (...) {
        log.opError_Receive(droppedExceptionText("DC::LegacyPedal::processInput"));
    }
    return nullptr;
}

void LegacyPedal::applyCurrentStateImage(const std::shared_ptr<MidiCommand>& reply)
{
    const auto image = std::static_pointer_cast<LegacyPresetReply>(reply);
    if (!mCurrentState)
        return;
    auto preset = image->preset;
    if (!preset)
        return;
    // Edits sent after this image was asked for are newer than it: they
    // keep their values.
    std::map<std::string, std::int32_t> newer;
    Values read;
    bool tableChanged = false;
    {
        // A history entry being restored is newer too: it is not undone halfway.
        std::lock_guard workingCopy(mWorkingCopyMutex);
        bool stale = false;
        newer = editsNewerThanImage(stale);
        // A read asked before the last restore from the history holds the
        // copy the restore replaced: the reads after it show the pedal.
        if (stale)
            return;
        mCurrentState->setCurrentPreset(preset, Source::DEVICE);
        read = mCurrentState->getCurrentStateIDMap();
        for (const auto& [id, value] : newer) {
            mCurrentState->setParameterValue(id, value, true);
            tableChanged = tableChanged || id == mTimeParameter || id == "19" || id == "58" || id == "45";
        }
        if (!newer.empty()) {
            mCurrentState->updatePresetFromCurrentState();
            if (auto kept = mCurrentState->currentPresetCopy())
                preset = kept;
        }
    }
    // The time read back with the working copy is no change of its own.
    setTimeWithoutHistory(preset->getTime(), true);
    if (tableChanged)
        followTimeTable();
    if (displayObserver)
        displayObserver->setTime(timeValue.load(), true);
    if (!firstStateApplied.exchange(true))
        setCurrentPreset(preset, false, Source::DEVICE, false);

    const auto parameters = PresetOps::getParameters(*preset);
    if (displayObserver) {
        if (const auto engine = parameters.find("Type encoder"); engine != parameters.end())
            displayObserver->pushEngine(engineForSelector(engine->second));
        displayObserver->setName(preset->getName());
    }
    takeStartingPoint(read, newer);
    setPresetParamsToCurrentState(parameters, Source::DEVICE);
}

// The history's starting point is the pedal's state before the user's first
// change: what this first working copy read holds, with the value the user
// changed from for a change it already holds (made before it was read); the
// changes made meanwhile are filed after it.
void LegacyPedal::takeStartingPoint(Values start, const std::map<std::string, std::int32_t>& newer)
{
    std::map<std::string, std::int32_t> held;
    {
        std::lock_guard lock(mUnconfirmedMutex);
        if (mHistory.size() != 0)
            return;
        held.swap(mHeldForStart);
        for (const auto& [id, previous] : held)
            if (newer.count(id) == 0 && start.count(id) != 0 && previous >= 0)
                start[id] = previous;
        mHistory.setZeroPoint(start);
    }
    notifyPedalHistoryUpdated([] {});
    for (const auto& [id, previous] : held) {
        const auto cell = mCurrentState->getParameterValue(id);
        const auto from = start.find(id);
        if (cell && from != start.end() && cell->load() != from->second)
            notifyHistoryAfterParameterChanged(id, cell->load(), from->second);
    }
}

void LegacyPedal::applyGlobals(const Bytes& payload)
{
    mGlobals.updateWithData(payload);
    const int current = mGlobals.getCurrentPreset();
    if (mCurrentState) {
        if (mCurrentState->mCurrentPresetNumber.load() < 0) {
            // The read that asked for these set the index to -1: slot 0 it is.
            mCurrentState->mCurrentPresetNumber = 0;
            mPresetNumber = 0;
            activeFootswitch = 0;
        } else {
            mCurrentState->mCurrentPresetNumber = current;
            mPresetNumber = current;
            activeFootswitch = current % slotsPerBank();
        }
    }
    bypassed = mGlobals.getCurrentBypass() != 0 ? 1 : 0;
    const int footswitch = activeFootswitch.load();
    if (mCurrentState && footswitch >= 0 && footswitch <= 2)
        mCurrentState->setGlobalValue(Leds[footswitch], bypassed.load() == 0 ? 8 : 0);
    updateTimeFormatFromGlobals();
}

void LegacyPedal::inputCC(std::shared_ptr<MidiCC> change)
{
    if (!change)
        return;
    const int n = change->controller;
    const int v = change->value;
    // The skip window of this pedal's last program change.
    if (mSkipCount.load() > 0) {
        if (n == 0 && v == 0) {
            mSkipCount = 0;
            return;
        }
        if (n != mPrevMidiCommandIndex.load()) {
            mPrevMidiCommandIndex = n;
            --mSkipCount;
            return;
        }
        mSkipCount = 0;
    }
    try {
        if (displayObserver)
            displayObserver->pushCC({0xB0, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(v)});
        if (!listening.load() || !mCurrentState)
            return;

        int w = v;
        if (n == 19) {
            w = (v + 7) % 12;
            // The working copy is read again once the engine has stopped changing.
            mWorkQueue.async([this, weak = weak_from_this()] {
                if (!weak.lock())
                    return;
                const auto generation = ++engineRereadGeneration;
                ccTimer.cancel();
                ccTimer.start(EngineRereadDelayMs, [this, generation] {
                    if (generation == engineRereadGeneration.load() && mInfo)
                        loadPreset(mInfo->slotCount);
                });
            });
        }
        if (n == 93) {
            if (const auto device = connection())
                device->send(std::make_shared<LegacyAbstractCommand>(Bytes{0x60}));
        }
        if (!mTimeParameter.empty() && std::to_string(n) == mTimeParameter)
            parameterQueue.async([this] { countTimeEdit(); });

        const std::string name = std::to_string(n);
        // The pedal's echo of a frame sent to it: the state has that value,
        // or a newer one the user gave since (another pick, an undo), which
        // the echo must not take back.
        if (takeEcho(n, v)) {
            {
                std::lock_guard lock(lastCCMutex);
                lastCCText = name;
                lastCCValue = w;
            }
            setActiveControl(name);
            return;
        }
        {
            std::lock_guard lock(lastCCMutex);
            if ((n <= 0 || name == lastCCText) && w == lastCCValue)
                return;
        }
        // The change goes into the current slot (its values and its change
        // mark), the one the pedal plays: a save into another slot moves it
        // under this lock, after putting the slot left back to what the
        // pedal holds.
        std::unique_lock selection(mPresetReadMutex);
        if (name == "100") {
            for (const auto& [id, expression] : mCurrentState->getExpressionParameters()) {
                const int span = (expression.toe - expression.heel) * w;
                const int value =
                    static_cast<int>(static_cast<float>(span) / 127.0f + static_cast<float>(expression.heel));
                setCurrentStateParameter(id, value, Source::DEVICE);
                if (id == mTimeParameter && value >= 0) {
                    const auto steps = getTimeMapper(false);
                    if (static_cast<std::size_t>(value) < steps.size())
                        setTime(steps[static_cast<std::size_t>(value)], true);
                }
            }
        } else {
            setCurrentStateParameter(name, w, Source::DEVICE);
        }
        {
            std::lock_guard lock(lastCCMutex);
            lastCCText = name;
            lastCCValue = w;
        }
        if (n != 0 && mCurrentState->getParameterValue(name)) {
            markChanged(true);
            updateWriteAwailability();
            const auto number = mCurrentState->mCurrentPresetNumber.load();
            if (number >= 0 && static_cast<std::size_t>(number) < mPresetList.size()) {
                if (const auto slot = mPresetList.find(static_cast<std::uint16_t>(number)); slot && *slot)
                    (*slot)->setIsChanged(true, "DC::LegacyPedal::inputCC");
            }
        }
        selection.unlock();
        setActiveControl(name);
    } catch (...) {
        log.opError_Receive(droppedExceptionText("DC::LegacyPedal::inputCC"));
    }
}

void LegacyPedal::inputPatch(int program)
{
    const int slotIndex = program + 128 * currentBank.load();
    mPrevMidiCommandIndex = -1;
    mSkipCount = SkipWindow;
    if (!mCurrentState)
        return;
    mCurrentState->mCurrentPresetNumber = slotIndex;
    const auto slot = mPresetList.find(static_cast<std::uint16_t>(slotIndex));
    if (slotIndex < 0 || !slot || !*slot)
        return;
    try {
        const auto& preset = *slot;
        markChanged(preset->getIsChanged());
        setCurrentPreset(preset, true, Source::DEVICE_STORAGE, false);
        if (displayObserver)
            displayObserver->setName(preset->getName());
        const int footswitch = slotIndex % slotsPerBank();
        if (activeFootswitch.load() != footswitch)
            bypassed = 0;
        activeFootswitch = footswitch;
        lightFootswitch(footswitch);
        setPresetParamsToCurrentState(PresetOps::getParameters(*preset), Source::DEVICE);
        notifyDevicePresetSelected(slotIndex);
        notifyCurrentState("DC::LegacyPedal::inputPatch", false, false);
    } catch (...) {
        log.opError_Receive(droppedExceptionText("DC::LegacyPedal::inputPatch"));
    }
}

void LegacyPedal::inputBank(int bank) { currentBank = bank; }

void LegacyPedal::startAnewOnConnection()
{
    // A read of the list the earlier connection began ends at its next step.
    {
        std::lock_guard lock(mPresetListLoadMutex);
        if (mPresetLoadCancel)
            mPresetLoadCancel->cancel([](bool) {});
    }
    // Nothing the earlier connection's editor made goes to this one: edits
    // still waiting to go are dropped, and no echo or read of it is awaited.
    {
        std::lock_guard lock(pendedMutex);
        pendedParameters.clear();
    }
    {
        std::lock_guard lock(mUnconfirmedMutex);
        mUnconfirmed.clear();
        mWorkingCopyReads.clear();
        mHeldForStart.clear();
    }
    ++engineRereadGeneration;
    ccTimer.cancel();
    {
        std::lock_guard lock(lastCCMutex);
        lastCCText.clear();
        lastCCValue = -1;
    }
    {
        std::lock_guard lock(timeMutex);
        previousTimeValue = -1;
    }
    mSkipCount = 0;
    mPrevMidiCommandIndex = -1;
    ignoredModeEchoes = 0;
    // The first working copy read is made current, as at the first connection.
    firstStateApplied = false;
    currentStateLoaded = false;
    startAnew();
}

void LegacyPedal::syncPatch(int slotIndex)
{
    const auto slot = mPresetList.find(static_cast<std::uint16_t>(slotIndex));
    if (slotIndex < 0 || !slot || !*slot)
        return;
    if (displayObserver)
        displayObserver->setName((*slot)->getName());
    lightFootswitch(slotIndex % slotsPerBank());
    notifyDevicePresetSelected(slotIndex);
    notifyCurrentState("DC::LegacyPedal::syncPatch", false, false);
}

void LegacyPedal::connectionStateChanged(DeviceConnectionState state)
{
    if (isUpdateRequired())
        return;
    if (state == DeviceConnectionState::Connected) {
        mStorageState = DeviceStorageState::LOADING;
        if (connectedBefore()) {
            // Back after it went: read as when it first came, current or
            // not (identity, globals, working copy, then the slots).
            startAnewOnConnection();
            initialDataNeeded = true;
            loadInitialDataIfNeed();
        } else if (mIsCurrent.load()) {
            initialDataNeeded = true;
            loadCurrentState();
            setEditorMode();
        }
    } else {
        mStorageState = DeviceStorageState::UNDEFINED;
    }
    mConnectionChanged = true;
}

} // namespace DC
