// What the JSON-protocol pedal reports: live values, settings, expression
// assignments, the current preset and a preset selected on the pedal, and the
// small synchronous reads that go with them.

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "Profiles/ModelProfile.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "EventCenter/DTO.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <chrono>

namespace DC {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSlotRefreshWait = std::chrono::milliseconds(300);
// Applies to each of the two reads in checkIfManualMode, not to both together.
constexpr auto kManualModeWait = std::chrono::milliseconds(1000);

} // namespace

// Sends one request and returns its reply, or null when none came within the limit. The request is
// marked abandoned in either case, once the wait is over.
std::shared_ptr<MidiCommand> DCDevice::readOnce(const std::shared_ptr<MidiDevice>& midi,
                                                const std::shared_ptr<MidiCommand>& request,
                                                const std::string& operation, std::chrono::milliseconds limit)
{
    const auto result = exchange(midi, request, operation, limit);
    request->abandoned = true;
    // The connection gave up before the wait ran out: no answer either.
    if (result.inTime && !result.reply)
        log.error(*request) << "timeout! " << operation;
    return result.inTime ? result.reply : nullptr;
}

// Takes one round off the count and tells whether there was one: a count of 2 gives true, true,
// then false.
bool DCDevice::consumeSkipRound(std::atomic<std::int32_t>& count)
{
    std::int32_t current = count.load();
    while (current > 0) {
        // A failed exchange loads the present count into `current`, and the loop tests it again.
        // Two threads therefore cannot take the same round, nor push the count below zero.
        if (count.compare_exchange_weak(current, current - 1))
            return true;
    }
    return false;
}

// ---- reports

void DCDevice::applyStateReport(const std::shared_ptr<GetStateCommand>& reply)
{
    // The second counter is touched only when the first is used up: with 2 poll rounds and 1
    // expression round, three reports in a row are dropped.
    if (consumeSkipRound(mPollSkipRounds) || consumeSkipRound(mExpressionSkipRounds))
        return;
    const auto state = mCurrentState;
    // Most reports repeat the last, which set nothing: applied again with
    // nothing written since, they would set nothing again.
    const auto takes = [&] { return state && mSuspendStateUpdates.load() == 0 && !mForceExpressionNotify.load(); };
    bool unchanged = false;
    {
        std::lock_guard lock(mSettledReportMutex);
        // Compares pointers, not contents: only the same reply object handed in again counts as a
        // repeat. The write count shows whether anything has been written to the state since it
        // settled.
        unchanged = takes() && mSettledReport == reply && state->writes() == mSettledWrites;
        // Forgotten before the report is applied, so a report half applied is not taken for a
        // settled one by another thread.
        if (!unchanged)
            mSettledReport.reset();
    }
    if (!unchanged) {
        // Asked before applying, because updateExpressionFromDevice clears the forced-notify flag.
        // Asked only afterwards, a report that had to notify would look like an ordinary one.
        const bool took = takes();
        const std::uint64_t before = state ? state->writes() : 0;
        if (reply->hasExpressions())
            updateExpressionFromDevice(reply->getExpressions());
        setPresetParamsToCurrentState(reply->getState(), Source::APP);
        std::lock_guard lock(mSettledReportMutex);
        // A report settles only if applying it left the write count as it was and the state holds
        // its values. One that did write something must therefore come again before it can be
        // skipped.
        if (took && takes() && state->writes() == before && state->holdsPresetParams(reply->getState())) {
            mSettledReport = reply;
            mSettledWrites = before;
        }
    }
    // Runs for unchanged reports as well, since the LEDs and the preset change also depend on
    // things outside the report, such as the unsaved-changes mark and whether the slots are
    // loaded.
    if (DeviceTypes::isJQDevice(mInfo ? mInfo->deviceType : mDeviceType.load())) {
        noteReportedChannelTypes(reply->getState());
        processJQStateResponse(*reply);
    }
}

void DCDevice::noteReportedChannelTypes(const Values& values)
{
    // A word the engine lacks leaves the channel's member out of the values.
    const char* const prefixes[] = {"[1]", "[2]"};
    // Either spelling of the name counts. Values with only "[1]TYPE" set the first flag and clear
    // the second, so the flags describe the latest values and do not add up over time.
    for (std::size_t channel = 0; channel < 2; ++channel) {
        const std::string prefix = prefixes[channel];
        mChannelTypeReported[channel] = values.count(prefix + "TYPE") != 0 || values.count(prefix + "type") != 0;
    }
}

void DCDevice::applyCurrentPresetReply(GetPresetCommand& reply)
{
    if (!mInfo || reply.presetIndex != mInfo->curentStateIndex || !reply.preset)
        return;
    if (const auto slot = std::dynamic_pointer_cast<PedalPreset>(reply.preset))
        slot->setIsChanged(mChanged.load(),
                           "DC::DCDevice::processInput[midiCommand->target == TGT::PRESET && midiCommand->command "
                           "== CMD::SET]:[getPresetCommand->presetIndex == mInfo->curentStateIndex]");
    const auto copy = reply.preset->copy();
    // Until a first preset has been taken over, a reply passes here even while polling is paused.
    // After that, replies during a pause are dropped.
    if (mCurrentPresetReceived.load() && !(copy && mPolingState.load() != PolingState::PAUSED))
        return;
    // Done before the skip rounds are looked at, so the first reply starts the polling even when
    // its content is then passed over.
    if (changePolingState({PolingState::INITIAL}, PolingState::RUNNING))
        logPolingState(PolingState::RUNNING);
    if (consumeSkipRound(mPollSkipRounds))
        return;
    const auto state = mCurrentState;
    if (!copy || !state)
        return;
    const std::int32_t number = state->mCurrentPresetNumber.load();
    // A nameless preset takes the name of its slot, or "Preset 7" for number 7 if the slot has
    // none. The range test comes before the cast, as -1 would turn into slot 65535.
    if (copy->getName().empty() && number >= 0 && number < static_cast<std::int32_t>(mInfo->slotCount)) {
        std::string name;
        if (const auto slot = mPresetList.find(static_cast<std::uint16_t>(number)); slot && *slot)
            name = (*slot)->getName();
        if (name.empty())
            name = "Preset " + std::to_string(number);
        copy->setName(name, true);
        copy->setNumber(number, true);
    }
    if (DeviceTypes::isJQDevice(mInfo->deviceType))
        noteReportedChannelTypes(PresetOps::getParameters(*copy));
    setCurrentPreset(copy, false, Source::DEVICE, false);
    // Set only once a preset has really been taken over; a skipped reply leaves it false and the
    // next one still counts as the first.
    mCurrentPresetReceived = true;
}

void DCDevice::setPresetParamsToCurrentState(const Values& values, Source)
{
    const auto state = mCurrentState;
    if (!state)
        return;
    bool interfaceChanged = false;
    {
        // The suspend count is read under the lock, so a suspension that began while this thread
        // waited for the mutex is still respected.
        std::lock_guard lock(state->mSelectionMutex);
        if (mSuspendStateUpdates.load() > 0)
            return;
        state->setParametersByPresetParams(values);
        // The interface elements are named as the parameters are. Each asks
        // for its own value: a report comes several times a second, and most
        // models have few elements or none.
        if (mInterfaceObserver)
            interfaceChanged = mInterfaceObserver->updateValuesFrom(
                [&state](const std::string& name) { return state->valueByName(name); });
    }
    // Called after the lock is released, so a listener that needs the selection mutex does not
    // deadlock.
    if (interfaceChanged)
        notifyInterfaceInfoUpdated();
}

// ---- expression assignments

DCDevice::Expressions DCDevice::checkDiff(const Expressions& previous, const Expressions& current)
{
    Expressions diff;
    // Only names in both maps are compared, and the result holds the new assignment. A name that
    // appears or disappears is not reported as a difference.
    for (const auto& [name, before] : previous) {
        const auto now = current.find(name);
        if (now == current.end())
            continue;
        const auto& after = now->second;
        if (before.name != after.name || before.enabled != after.enabled || before.heel != after.heel ||
            before.toe != after.toe)
            diff.emplace(name, after);
    }
    return diff;
}

void DCDevice::updateExpressionFromDevice(const Expressions& received)
{
    const auto state = mCurrentState;
    if (!state)
        return;
    const Expressions previous = state->getExpressionParameters();
    // Starting from the defaults means an assignment the pedal leaves out returns to its default
    // instead of keeping its old value.
    Expressions result = getDefaultExpressionMap();
    for (const auto& [name, assignment] : received)
        result[name] = assignment;
    state->setExpressionParameterList(result);
    // The list is stored either way; this decides only about the notifications. One real
    // difference, or the force flag, makes every assignment go out, not just the changed ones.
    if (checkDiff(previous, result).empty() && !mForceExpressionNotify.load())
        return;
    mForceExpressionNotify = false;
    for (const auto& [name, assignment] : result)
        notifySingleExpressionParameterUpdated(name, assignment);
}

// ---- settings

void DCDevice::updateStateWithConfig(const Values& values, const std::map<std::string, bool>& restriction)
{
    const auto state = mCurrentState;
    for (const auto& [name, value] : values) {
        if (name == "MIDI Channel" && value != mChannel.load()) {
            mChannel = value;
            auto record = std::make_shared<DTO::DeviceChannelChangedDTO>();
            record->device = self();
            // The pedal counts its channels from 0.
            record->channel = value + 1;
            publish<Events::EventName::DeviceChannelChanged>(record);
        }
        if (name == "FOOTSW MODE")
            mFootswitchMode = value;
        // The filter covers only the global values below; the MIDI channel and the footswitch mode
        // have been taken by now. An empty map lets everything through, and only the presence of a
        // name counts, not its bool.
        if (!restriction.empty() && restriction.count(name) == 0)
            continue;
        // The value is stored first, so it is kept even while the presets are loading; only the
        // notification is held back until they are in.
        if (state && state->setGlobalValue(name, value) && mAllPresetsLoaded.load())
            notifySingleParameterUpdated(name, value, false, Source::DEVICE, nullptr);
    }
}

// ---- a preset selected on the pedal

void DCDevice::updatePresetSelectionFromPedal(const Values& values)
{
    const auto reported = values.find("Current Preset");
    const auto state = mCurrentState;
    if (reported == values.end() || !state)
        return;
    const std::int32_t n = reported->second;
    const std::int32_t selected = mSelectedPresetNumber.load();
    // Until the slots are read the selection is not taken over, and the pedal
    // reports it at every pass: the same number again is no new selection,
    // else every pass of a long read would be held off and a knob turned
    // meanwhile never marked or recorded.
    const bool reportedAgain = mReportedPresetNumber.exchange(n) == n;
    if (n != selected && !reportedAgain) {
        std::lock_guard lock(state->mSelectionMutex);
        mLastPresetChangeTime = Clock::now();
        if (n == mAwaitedPresetNumber.load() && mAwaitedSelectionCount.load() > 0)
            mAwaitedSelectionCount = 0;
    }
    if (n == selected || (mInfo && n == mInfo->curentStateIndex))
        return;
    state->mCurrentPresetNumber = n;
    // Three outcomes follow: no slot of this number, a slot whose pointer is still null, and a
    // usable preset. The sign test keeps a negative number from wrapping into a valid index.
    const auto slot = n >= 0 ? mPresetList.find(static_cast<std::uint16_t>(n)) : std::nullopt;
    if (state->getPresetName().empty() && !state->isCurrentPresetReserved() && slot) {
        if (!*slot)
            return;
        state->setPresetName((*slot)->getName());
    }
    // The selected number is left untouched here, so a later report of the same preset comes
    // through again and is taken over once the slots are loaded.
    if (mStorageState.load() != DeviceStorageState::LOADED)
        return;
    // Taking over at last the preset the pedal has named all along switches
    // nothing (no slot is refreshed): it starts no hold-off either.
    if (!(reportedAgain && selected == -1))
        mLastPresetChangeTime = Clock::now();
    // With 3 selected and nothing awaited, a report of 5 marks slot 5 for refresh. If the
    // application had asked for 5, the report only confirms it and no refresh follows.
    if (n != mAwaitedPresetNumber.load()) {
        // Selected on the pedal, not by the application.
        if (selected != -1) {
            if (slot)
                setPresetToRefresh(*slot);
        } else if (isReservedSlot(n)) {
            mForceExpressionNotify = true;
        }
    }
    syncPatch(n);
    mSelectedPresetNumber = n;
    mAwaitedPresetNumber = -1;
}

void DCDevice::setPresetToRefresh(std::shared_ptr<PedalPreset> slot)
{
    // Holds one slot at most: a newer selection replaces one that was not fetched yet.
    std::lock_guard lock(mPresetToRefreshMutex);
    mPresetToRefresh = std::move(slot);
}

std::shared_ptr<PedalPreset> DCDevice::takePresetToRefresh()
{
    std::lock_guard lock(mPresetToRefreshMutex);
    // Leaves null behind, so each stored slot is handed out once.
    return std::exchange(mPresetToRefresh, nullptr);
}

void DCDevice::updatePresetFromDevice(int number)
{
    if (number < 0)
        return;
    const auto held = mPresetList.find(static_cast<std::uint16_t>(number));
    const auto state = mCurrentState;
    if (!held || !*held || !state)
        return;
    const std::shared_ptr<PedalPreset> slot = *held;
    state->mCurrentPresetNumber = number;
    const DeviceType type = mInfo ? mInfo->deviceType : mDeviceType.load();
    const bool blank = PresetOps::isBlank(*slot);
    const bool reserved = PresetOps::isReserved(*slot);
    const bool changed = slot->getIsChanged();
    // The short way needs the model's support and a slot that is blank, reserved or without
    // unsaved changes. A slot with unsaved changes goes through setCurrentPreset instead.
    if (profileOf(type).protocol.refreshesSlotInPlace && (blank || reserved || !changed)) {
        if (reserved) {
            // The manual-mode slot: what the pedal plays now is read back.
            std::shared_ptr<GetPresetCommand> reply;
            if (const auto midi = connection()) {
                reply = std::dynamic_pointer_cast<GetPresetCommand>(
                    readOnce(midi, std::make_shared<GetPresetCommand>(PresetOps::number(*slot)),
                             "updatePresetFromDevice", kSlotRefreshWait));
            }
            state->mCurrentSlotReserved = true;
            // Without an answer the current preset stays as it is, yet the state is still marked
            // as reserved and free of unsaved changes.
            if (reply && reply->preset) {
                PresetOps::setReserved(*reply->preset, true);
                slot->setIsChanged(false, "DC::DCDevice::updatePresetFromDevice:1");
                reply->preset->setName("(manual mode)", true);
                state->setCurrentPreset(reply->preset, Source::DEVICE_STORAGE);
            }
            state->hasUnsavedChanges(false, "DC::DCDevice::updatePresetFromDevice:1");
            markChanged(false);
        } else {
            state->hasUnsavedChanges(changed, "DC::DCDevice::updatePresetFromDevice:2");
            markChanged(changed);
            state->setCurrentPreset(slot, Source::DEVICE_STORAGE);
        }
        notifyCurrentState("DC::DCDevice::updatePresetFromDevice:2", false, false);
    } else {
        state->hasUnsavedChanges(changed, "DC::DCDevice::updatePresetFromDevice:3");
        markChanged(changed);
        setCurrentPreset(slot, true, Source::DEVICE_STORAGE, true);
    }
    // Repeated after the preset was made current, so the state ends on this number whichever
    // branch ran.
    state->mCurrentPresetNumber = number;
    state->setSourcePresetId(PresetOps::uuid(*slot));
}

// ---- manual mode

bool DCDevice::checkIfManualMode()
{
    const auto midi = connection();
    if (!midi)
        return false;
    const auto user = std::dynamic_pointer_cast<GetUserCommand>(
        readOnce(midi, std::make_shared<GetUserCommand>(), "checkIfManualMode", kManualModeWait));
    // Any preset number other than 0 settles the question at once and spares the second read.
    if (user) {
        const auto current = user->values.find("Current Preset");
        if (current == user->values.end() || current->second != 0)
            return false;
    }
    const auto live = std::dynamic_pointer_cast<GetStateCommand>(
        readOnce(midi, std::make_shared<GetStateCommand>(), "checkIfManualMode", kManualModeWait));
    if (!user || !live)
        return false;
    // Only names found in both replies are compared: one differing value means no manual mode,
    // while a name the user settings lack is ignored.
    for (const auto& [name, value] : live->getState()) {
        const auto there = user->values.find(name);
        if (there != user->values.end() && there->second != value)
            return false;
    }
    return true;
}

} // namespace DC
