// Polling a JSON-protocol pedal for changes made on it: the passes of the
// polling thread, their requests and the comparison of the live state with
// the stored content of the current slot.

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "Profiles/ModelProfile.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/Device/DeviceHost.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Parsers/Extracted/JSON_Parser_Legacy.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>

namespace DC {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRequestWait = std::chrono::milliseconds(1000);
constexpr auto kHoldOff = std::chrono::milliseconds(400);
constexpr std::int32_t kEqualDistance = 4;

std::string textOf(const std::map<std::string, std::string>& texts, const char* key)
{
    const auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

std::int32_t valueOr(const std::map<std::string, std::int32_t>& values, const char* key, std::int32_t fallback)
{
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

bool isPrjqTime(const std::string& name) { return name == "[1]TIME" || name == "[2]TIME"; }

// The live values by preset parameter identifier, with every name of the
// slot that the live state knows under another spelling added as the slot
// spells it. `held` is the map the last pass read, refreshed in place: a
// pass over a slot that spells every name as the live state does builds no
// map at all.
const std::map<std::string, std::int32_t>& liveValuesFor(const CurrentState& state,
                                                         const std::map<std::string, std::int32_t>& slotValues,
                                                         std::map<std::string, std::int32_t>& held,
                                                         std::map<std::string, std::int32_t>& spelled)
{
    state.refreshCurrentStatePresetIDMap(held);
    const bool allKnown = std::all_of(slotValues.begin(), slotValues.end(),
                                      [&](const auto& entry) { return held.count(entry.first) != 0; });
    if (allKnown)
        return held;
    auto& live = spelled;
    live = held;
    for (const auto& [name, value] : slotValues) {
        if (live.count(name) != 0)
            continue;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto id = state.identifierForKey(lower);
        if (!id)
            continue;
        if (const auto cell = state.getParameterValue(*id))
            live.emplace(name, cell->load());
    }
    return live;
}

} // namespace

// One request's wait, shared by the polling thread and the request's
// completion, which may run after the wait has ended.
struct DCDevice::PollingWait {
    std::mutex mutex;
    std::condition_variable done;
    bool completed = false;
    // The wait ran out: a completion from now on changes nothing.
    bool ended = false;
};

// ---- the thread

void DCDevice::setupPolingSystem()
{
    mPolingState = PolingState::INITIAL;
    logPolingState(PolingState::INITIAL);
}

void DCDevice::startPolingThread()
{
    std::lock_guard join(mPolingJoinMutex);
    const PolingState state = mPolingState.load();
    if (!connection() || mPolingThread.joinable() || state == PolingState::WAIT_STOP || state == PolingState::STOPPED)
        return;
    // Named at once: until it names itself it would carry its maker's name.
    mPolingThread = ThreadFactory::start(polingThreadName(mFidpid.load()), [this] { polingLoop(); });
}

void DCDevice::setPollingPassProbe(std::function<void()> probe)
{
    std::lock_guard lock(mPassProbeMutex);
    mPassProbe = std::move(probe);
}

void DCDevice::polingLoop()
{
    ThreadFactory::setName(polingThreadName(mFidpid.load()));
    std::vector<PollingRequestMaker> makers;
    pollingSystemAddRequests(makers);
    auto ending = [this] {
        const PolingState state = mPolingState.load();
        return state == PolingState::WAIT_STOP || state == PolingState::STOPPED;
    };
    while (!ending()) {
        try {
            pollingPass(makers);
        } catch (const std::exception&) {
            log.error(*this) << droppedExceptionText("DCDevice polling pass");
        } catch (...) {
            log.error(*this) << "DCDevice polling pass: dropped an exception of unknown type";
        }
        if (ending())
            break;
        pollingPause();
    }
    mPolingState = PolingState::STOPPED;
    logPolingState(PolingState::STOPPED);
}

void DCDevice::wakePolingThread()
{
    std::shared_ptr<PollingWait> request;
    {
        std::lock_guard lock(mPolingWakeMutex);
        request = mPolingRequestWait;
    }
    mPolingWake.notify_all();
    if (request) {
        // Taken and released, so that a waiter that tested the state before
        // it changed is waiting by now.
        {
            std::lock_guard lock(request->mutex);
        }
        request->done.notify_all();
    }
}

void DCDevice::pollingPause()
{
    std::unique_lock lock(mPolingWakeMutex);
    mPolingWake.wait_for(lock, std::chrono::milliseconds(mPolingInterval), [this] {
        const PolingState state = mPolingState.load();
        return state == PolingState::WAIT_STOP || state == PolingState::STOPPED;
    });
}

void DCDevice::runPollingPass()
{
    std::vector<PollingRequestMaker> makers;
    pollingSystemAddRequests(makers);
    pollingPass(makers);
}

void DCDevice::pollingPass(const std::vector<PollingRequestMaker>& makers)
{
    const bool requested = mPolingState.load() == PolingState::RUNNING;
    // A turn while paused asks nothing and says nothing: every state is
    // logged once, by whoever set it (a pedal that went stays paused until
    // it comes back, and its turns would fill the log).
    if (requested) {
        runPollingRequests(makers);
        if (mPolingState.load() == PolingState::WAIT_STOP)
            return;
        if (const auto slot = takePresetToRefresh())
            updatePresetFromDevice(PresetOps::number(*slot));
    }
    const auto current = mCurrentState;
    if (!current)
        return;
    std::int32_t awaited = 0;
    {
        std::lock_guard lock(current->mSelectionMutex);
        awaited = mAwaitedSelectionCount.load();
    }
    if (mPolingState.load() == PolingState::RUNNING && mPollSkipRounds.load() == 0 && mAllPresetsLoaded.load() &&
        mConfigReceived.load())
        runPollingComparison(awaited);
    else
        mUnchangedInputsHeld = false; // what comes after a gap is compared
    if (requested) {
        // A selection the pedal never confirms holds change detection off
        // for a few passes only.
        std::lock_guard lock(current->mSelectionMutex);
        if (const std::int32_t count = mAwaitedSelectionCount.load(); count > 0)
            mAwaitedSelectionCount = count - 1;
    }
}

// ---- requests

void DCDevice::pollingSystemAddRequests(std::vector<PollingRequestMaker>& makers) const
{
    const auto info = mInfo ? mInfo : CreateDeviceInfo(static_cast<unsigned>(mFidpid.load()));
    auto maker = [](auto make) -> PollingRequestMaker {
        return [make](MidiCommand::Callback completion) -> std::shared_ptr<MidiCommand> {
            std::shared_ptr<MidiCommand> request = make();
            // The completion notes the answer and wakes this thread.
            request->matchedWhereReceived = true;
            request->callback = std::move(completion);
            return request;
        };
    };
    for (const std::uint8_t target : info->pollingTargets) {
        switch (static_cast<TGT>(target)) {
        case TGT::STATE:
            makers.push_back(maker([] { return std::make_shared<GetStateCommand>(); }));
            break;
        case TGT::CONFIG:
            makers.push_back(maker([] { return std::make_shared<GetConfigCommand>(); }));
            break;
        case TGT::USER:
            makers.push_back(maker([] { return std::make_shared<GetUserCommand>(); }));
            break;
        case TGT::MISC:
            makers.push_back(maker([] { return std::make_shared<GetMiscCommand>(); }));
            break;
        default:
            break;
        }
    }
}

MidiCommand::Callback DCDevice::pollingCompletion(const std::shared_ptr<PollingWait>& wait)
{
    const bool jq = DeviceTypes::isJQDevice(mInfo ? mInfo->deviceType : mDeviceType.load());
    std::weak_ptr<BaseDevice> weak = weak_from_this();
    return [wait, weak, jq](std::shared_ptr<MidiCommand> reply) {
        // A give-up without a reply leaves the wait to run out.
        if (!reply)
            return;
        std::lock_guard lock(wait->mutex);
        if (wait->ended || wait->completed)
            return;
        if (jq) {
            const auto self = std::dynamic_pointer_cast<DCDevice>(weak.lock());
            const auto state = std::dynamic_pointer_cast<GetStateCommand>(reply);
            if (self && state && state->hasStringsState()) {
                const auto& texts = state->getStringsState();
                if (const auto current = self->mCurrentState) {
                    current->setCh1ImpulsePath(textOf(texts, "[1]IMPULSE"), true);
                    current->setCh2ImpulsePath(textOf(texts, "[2]IMPULSE"), true);
                }
                self->setParametersAssignment({"[1]" + textOf(texts, "[1]Param1"), "[1]" + textOf(texts, "[1]Param2"),
                                               "[2]" + textOf(texts, "[2]Param1"), "[2]" + textOf(texts, "[2]Param2")});
            }
        }
        wait->completed = true;
        wait->done.notify_all();
    };
}

void DCDevice::runPollingRequests(const std::vector<PollingRequestMaker>& makers)
{
    std::lock_guard polling(mPolingMutex);
    markLastPollingTime();
    bool answered = true;
    for (const auto& make : makers) {
        // While the pedal's list is read the read has the wire: a poll
        // between two of its slot requests would cost a slot's time again.
        // Not before one whole pass was answered on this connection: the
        // live state, the settings and a JQ's knob assignments that the
        // screens are built from come with it.
        if (const auto midi = connection(); midi && midi->wasPolledWhole() && midi->isListBeingRead()) {
            answered = false;
            break;
        }
        const auto midi = connection();
        if (!midi)
            break;
        auto wait = std::make_shared<PollingWait>();
        const auto request = make(pollingCompletion(wait));
        if (!request)
            break;
        {
            std::lock_guard lock(mPolingWakeMutex);
            mPolingRequestWait = wait;
        }
        // This thread waits for the answer whoever sends it: with nothing
        // queued before it on the connection it sends and waits itself,
        // rather than wake the output thread to do so and be woken by it.
        const bool ranHere = midi->runHereIfIdle(request, Clock::now() + kRequestWait);
        if (!ranHere)
            midi->send(request);
        bool inTime = false;
        bool stopping = false;
        {
            std::unique_lock lock(wait->mutex);
            if (ranHere)
                stopping = mPolingState.load() == PolingState::WAIT_STOP;
            else
                wait->done.wait_for(lock, kRequestWait, [&] {
                    stopping = mPolingState.load() == PolingState::WAIT_STOP;
                    return wait->completed || stopping;
                });
            inTime = wait->completed;
            wait->ended = true;
        }
        {
            std::lock_guard lock(mPolingWakeMutex);
            mPolingRequestWait.reset();
        }
        if (!inTime) {
            answered = false;
            request->abandoned = true;
            if (!stopping)
                log.error(*request) << "timeout! [obscured polling request]";
        }
        if (stopping || mPolingState.load() == PolingState::WAIT_STOP) {
            answered = false;
            break;
        }
    }
    if (const auto midi = connection(); answered && midi)
        midi->markPolledWhole();
}

// ---- comparison

void DCDevice::runPollingComparison(std::int32_t awaited)
{
    std::lock_guard history(mPresetReadMutex);
    std::lock_guard all(readPresetsJQ);
    {
        std::function<void()> probe;
        {
            std::lock_guard lock(mPassProbeMutex);
            probe = mPassProbe;
        }
        if (probe)
            probe();
    }
    const auto state = mCurrentState;
    // Most passes find what the last one found, which had nothing to do:
    // the same answers, the same slot and selection, nothing written since.
    readPollingInputs(mPolledInputs);
    if (mUnchangedInputsHeld.load() && awaited == 0 && !inHoldOff(Clock::now()) && !mCheckPresetLater.load() &&
        mPolledInputs == mUnchangedInputs)
        return;
    mUnchangedInputsHeld = false;
    ++mPollingComparisons;
    bool foundNothing = false;
    const bool jq = DeviceTypes::isJQDevice(mInfo ? mInfo->deviceType : mDeviceType.load());
    const std::int32_t slotCount = mInfo ? mInfo->slotCount : 0;
    bool impulseChanged = false;
    const std::int32_t number = state->mCurrentPresetNumber.load();
    if (number >= 0 && number < slotCount) {
        const auto current = state->currentPresetCopyWithUUID();
        auto held = mPresetList.find(static_cast<std::uint16_t>(number));
        // An edit the pedal does not play is not its working copy: what the
        // pedal reports is compared with what it stores there, and the edit
        // is left as the user made it.
        if (holdsEditThePedalDoesNotPlay(number)) {
            const auto stored = mStoredPresetList.find(static_cast<std::uint16_t>(number));
            held = stored && *stored ? std::optional(PresetOps::copySlot(**stored)) : std::nullopt;
        }
        if (current && held && *held) {
            const std::shared_ptr<PedalPreset> slot = *held;
            const auto now = Clock::now();
            const bool settled = !inHoldOff(now);
            const Values slotValues = slot->getParameters();
            Values spelled;
            const Values& live = liveValuesFor(*state, slotValues, mPolledLiveValues, spelled);
            bool changed = false;
            if (settled) {
                if (jq)
                    pollingSystemJQ(current, live, impulseChanged, slot, slotValues, changed);
                else
                    pollingSystemDC(live, slot, slotValues, changed);
                auto markPresetChanged = [&](const char* stateTag, const char* slotTag) {
                    state->hasUnsavedChanges(true, stateTag);
                    markChanged(true);
                    slot->setIsChanged(true, slotTag);
                    recheckWriteAvailability();
                };
                if (changed && awaited == 0)
                    markPresetChanged("DC::DCDevice::setupPolingSystem", "DC::DCDevice::setupPolingSystem:1");
                else if (mCheckPresetLater.exchange(false) && checkIfCurrentPresetChanged())
                    markPresetChanged("DC::DCDevice::setupPolingSystem:2", "DC::DCDevice::setupPolingSystem:2");
                else
                    foundNothing = !changed;
            } else {
                mCheckPresetLater = true;
            }
        }
    }
    bool hasChanges = isPolingResultHasChanges();
    if (DCPayload::protocolOf(mFidpid.load()).pollsImpulsePaths)
        hasChanges = hasChanges || isChannelImpulsePathHasChanges() || impulseChanged;
    const bool quiet = awaited != 0 || inHoldOff(Clock::now());
    if (foundNothing && !hasChanges && !impulseChanged && !quiet) {
        // Held only when nothing moved while this pass compared (its own
        // writes included): a change made meanwhile is compared next pass.
        readPollingInputs(mUnchangedInputs);
        mUnchangedInputsHeld = mUnchangedInputs == mPolledInputs;
    }
    const auto manager = host();
    if (!hasChanges || !manager || !manager->currentDevice())
        return;
    if (quiet) {
        // What moved in the hold-off came with a selection, not from a hand
        // on the pedal: this announcement records none of it. Clearing the
        // tracking flag around the request instead would act on whichever
        // announcement ran meanwhile, and drop a real change from the history.
        notifyCurrentState("DC::DCDevice::setupPolingSystem:3", true, false, false);
    } else {
        notifyCurrentState("DC::DCDevice::setupPolingSystem:4", !mHistoryTracking.load(), false);
    }
}

void DCDevice::readPollingInputs(PollingInputs& inputs)
{
    // Each count before what it counts changes of.
    inputs.reports = mFreshReports.load(std::memory_order_acquire);
    const auto state = mCurrentState;
    inputs.state = state->revision();
    inputs.dirty = state->mLastPresetDirty.load();
    inputs.number = state->mCurrentPresetNumber.load();
    state->valuesInto(inputs.values);
    inputs.slot.reset();
    inputs.slotRevision = 0;
    const std::int32_t slotCount = mInfo ? mInfo->slotCount : 0;
    if (inputs.number < 0 || inputs.number >= slotCount)
        return;
    const auto number = static_cast<std::uint16_t>(inputs.number);
    auto held = holdsEditThePedalDoesNotPlay(inputs.number) ? mStoredPresetList.find(number) : mPresetList.find(number);
    if (held && *held) {
        inputs.slotRevision = (*held)->revision();
        inputs.slot = std::move(*held);
    }
}

bool DCDevice::inHoldOff(Clock::time_point now) const { return now - mLastPresetChangeTime.load() <= kHoldOff; }

bool DCDevice::isSelectionSettling() const { return mAwaitedSelectionCount.load() != 0 || inHoldOff(Clock::now()); }

void DCDevice::pollingSystemDC(const Values& state, const std::shared_ptr<PedalPreset>& slot, const Values& slotValues,
                               bool& changed)
{
    const auto& protocol = DCPayload::protocolOf(mFidpid.load());
    const auto& ignored = protocol.pollingIgnores;
    const auto withinOne = [&](const std::string& name) {
        return std::any_of(protocol.pollingWithinOne.begin(), protocol.pollingWithinOne.end(),
                           [&](std::string_view start) { return name.starts_with(start); });
    };
    for (const auto& [name, stored] : slotValues) {
        const auto live = state.find(name);
        if (live == state.end())
            continue;
        if (std::find(ignored.begin(), ignored.end(), name) != ignored.end())
            continue;
        const std::int32_t value = live->second;
        bool equal = value == stored;
        if (withinOne(name))
            equal = std::abs(static_cast<std::int64_t>(value) - stored) <= 1;
        if (!equal)
            changed = true;
        if (value != stored)
            slot->updateParameter(name, value);
    }
}

void DCDevice::pollingSystemJQ(const std::shared_ptr<Preset>& current, const Values& state, bool& impulseChanged,
                               const std::shared_ptr<PedalPreset>& slot, const Values& slotValues, bool& changed)
{
    const auto currentState = mCurrentState;
    const DeviceType type = mInfo ? mInfo->deviceType : mDeviceType.load();
    const auto ignored = getIgnoredListOfPollingParameters(type);
    const bool rounded = profileOf(type).protocol.roundsPolledTime;
    const auto assignment = parametersAssignment();
    const std::int32_t tempoMode = valueOr(state, "MS/BPM", 0);
    const std::int32_t dual = valueOr(slotValues, "DUAL", 0);
    for (const auto& [name, storedValue] : slotValues) {
        const auto live = state.find(name);
        if (live == state.end())
            continue;
        const std::int32_t value = live->second;
        std::int32_t stored = storedValue;
        if (rounded && isPrjqTime(name))
            stored = quantizePrjqTime(stored, tempoMode);
        const bool ignoredName = ignored.count(name) != 0;
        const bool singleModeState = name == "[2]STATE" && stored == 1 && dual == 0;
        if (!singleModeState && !ignoredName && stored != value)
            changed = true;
        if (!ignoredName && stored != value) {
            slot->updateParameter(name, value);
            if (name == assignment.p1Channel1 || name == assignment.p2Channel1 || name == assignment.p1Channel2 ||
                name == assignment.p2Channel2)
                setCurrentStateParameter(name, value, Source::DEVICE);
        }
    }
    const auto impulses = slot->getImpulses();
    const std::string s1 = textOf(impulses, "[1]IMPULSE");
    const std::string s2 = textOf(impulses, "[2]IMPULSE");
    if (const auto dirty = state.find("preset dirty"); dirty != state.end()) {
        if (currentState->mLastPresetDirty.load() && dirty->second == 0) {
            // Saved on the pedal: the slot holds what the pedal plays.
            slot->updateParameters(state);
            currentState->hasUnsavedChanges(false, {});
            markChanged(false);
            slot->setIsChanged(false, {});
            recheckWriteAvailability();
            changed = false;
        }
        currentState->mLastPresetDirty = dirty->second == 1;
    }
    if (const std::string reported = currentState->getPedalPresetName(); reported != current->getName()) {
        currentState->setPresetName(reported);
        slot->setName(reported, true);
        notifyCurrentState({}, true, false);
    }
    // The reported impulses are new when they differ from those last taken
    // in, whatever the slot keeps: a slot that keeps no impulse paths would
    // otherwise see them as new on every pass and announce an unchanged state.
    const auto paths = currentState->getImpulsePath(true);
    const auto taken = currentState->getImpulsePath(false);
    const bool slotKeepsPaths = impulses.count("[1]IMPULSE") != 0 || impulses.count("[2]IMPULSE") != 0;
    if (slotKeepsPaths && (s1 != paths.channel1 || s2 != paths.channel2)) {
        slot->updateImpulses(paths.channel1, paths.channel2);
        changed = true;
    }
    if (taken.channel1 == paths.channel1 && taken.channel2 == paths.channel2)
        return;
    currentState->updateImpulses(paths.channel1, paths.channel2);
    currentState->setCh1ImpulsePath(paths.channel1, false);
    currentState->setCh2ImpulsePath(paths.channel2, false);
    impulseChanged = true;
}

std::set<std::string> DCDevice::getIgnoredListOfPollingParameters(DeviceType type)
{
    const auto& ignored = profileOf(type).protocol.pollingIgnores;
    return {ignored.begin(), ignored.end()};
}

std::int32_t DCDevice::quantizePrjqTime(std::int32_t value, std::int32_t tempoMode)
{
    float t = static_cast<float>(value) / 1000.0f;
    if (tempoMode == 1) {
        float bpm = 60000.0f / t;
        if (bpm < 1000.0f)
            bpm = std::round(bpm * 10.0f) / 10.0f;
        else
            bpm = std::round(bpm);
        t = 60000.0f / bpm;
    } else {
        t = std::round(t);
    }
    return static_cast<std::int32_t>(1000.0f * t);
}

bool DCDevice::checkIfCurrentPresetChanged()
{
    std::lock_guard lock(mChangeDetectionMutex);
    const auto state = mCurrentState;
    if (!state)
        return false;
    const auto current = state->currentPresetCopy();
    const std::int32_t number = state->mCurrentPresetNumber.load();
    const auto held = number >= 0 ? mPresetList.find(static_cast<std::uint16_t>(number)) : std::nullopt;
    if (!current || !held || !*held || holdsEditThePedalDoesNotPlay(number))
        return false;
    const std::shared_ptr<PedalPreset> slot = *held;
    if (!(*current != *slot))
        return false;
    if (mInfo && !mInfo->isReservedSlot(PresetOps::number(*slot)))
        mChanged = true;
    slot->setJsonParameters(current->getJsonParameters());
    PresetOps::setEngine(*slot, PresetOps::engine(*current));
    if (const std::string name = state->getPresetName(); !name.empty())
        slot->setName(name, true);
    state->hasUnsavedChanges(mChanged.load(), "DC::DCDevice::checkIfCurrentPresetChanged");
    markChanged(mChanged.load());
    return true;
}

bool DCDevice::isPolingResultHasChanges()
{
    const auto state = mCurrentState;
    if (!state)
        return false;
    // Most passes find the state as the last one left it: told without a copy.
    if (state->equalsCurrentStateIDMap(mLastPolledState))
        return false;
    const Values current = state->getCurrentStateIDMap();
    for (const auto& [name, value] : current) {
        const auto last = mLastPolledState.find(name);
        if (last == mLastPolledState.end() || last->second != value) {
            mLastPolledState = current;
            return true;
        }
    }
    return false;
}

bool DCDevice::isChannelImpulsePathHasChanges()
{
    const auto state = mCurrentState;
    if (!state)
        return false;
    const auto reported = state->getImpulsePath(true);
    const auto applied = state->getImpulsePath(false);
    if (reported.channel1 != applied.channel1) {
        state->setCh1ImpulsePath(reported.channel1, false);
        return true;
    }
    if (reported.channel2 != applied.channel2) {
        state->setCh2ImpulsePath(reported.channel2, false);
        return true;
    }
    return false;
}

bool operator!=(const Preset& a, const Preset& b)
{
    if (!DCDevice::comparePresetNames(a, b))
        return true;
    const auto fidpid =
        static_cast<std::uint16_t>(DeviceTypes::FidPidFromType(static_cast<DeviceType>(PresetOps::deviceType(a))));
    auto first = PresetOps::getParameters(a);
    auto second = PresetOps::getParameters(b);
    LegacyPresetStruct::filterParamsMap(fidpid, first);
    LegacyPresetStruct::filterParamsMap(fidpid, second);
    const bool rounded = profileOf(static_cast<DeviceType>(PresetOps::deviceType(a))).protocol.roundsPolledTime;
    const std::int32_t tempoMode = valueOr(first, "MS/BPM", 0);
    for (const auto& [key, value] : first) {
        const auto other = second.find(key);
        if (other == second.end())
            continue;
        std::int64_t x = value;
        std::int64_t y = other->second;
        if (rounded && isPrjqTime(key)) {
            x = DCDevice::quantizePrjqTime(value, tempoMode);
            y = DCDevice::quantizePrjqTime(other->second, tempoMode);
        }
        if (key == "Bypass" ? x != y : std::abs(x - y) >= kEqualDistance)
            return true;
    }
    auto enabled = [](const Preset& preset) {
        std::map<std::string, ExpressionParam> out;
        try {
            for (const auto& [name, assignment] : PresetOps::getExpressionParameters(preset))
                if (assignment.enabled)
                    out.emplace(name, assignment);
        } catch (const std::exception&) {
        }
        return out;
    };
    const auto ea = enabled(a);
    const auto eb = enabled(b);
    if (ea.size() != eb.size())
        return true;
    for (const auto& [name, assignment] : ea) {
        const auto other = eb.find(name);
        if (other == eb.end())
            continue;
        if (assignment.enabled != other->second.enabled || assignment.heel != other->second.heel ||
            assignment.toe != other->second.toe)
            return true;
    }
    const auto ia = a.getImpulses();
    const auto ib = b.getImpulses();
    return textOf(ia, "[1]IMPULSE") != textOf(ib, "[1]IMPULSE") || textOf(ia, "[2]IMPULSE") != textOf(ib, "[2]IMPULSE");
}

} // namespace DC
