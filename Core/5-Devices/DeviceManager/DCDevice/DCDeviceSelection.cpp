// Making a slot the pedal's current preset: a selection in the application,
// a program change from the pedal, and sending a whole preset into the
// pedal's live state.

#include "DeviceManager/DCDevice/DCDevice.h"

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Profiles/ModelProfile.h"
#include "ParameterTables/StatesLookup.h"
#include "DispatchQueue/GlobalQueue.h"
#include "Json/RapidJson.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"

#include <algorithm>
#include <condition_variable>
#include <optional>
#include <utility>
#include <thread>

namespace DC {

namespace {

constexpr auto kSelectionWait = std::chrono::milliseconds(1000);
constexpr auto kSettingWait = std::chrono::milliseconds(1000);
constexpr auto kCompactWait = std::chrono::milliseconds(200);
constexpr auto kAfterSettings = std::chrono::milliseconds(300);
constexpr auto kFrameWait = std::chrono::milliseconds(2000);
constexpr auto kTransferMargin = std::chrono::milliseconds(1000);
constexpr std::size_t kChunkSize = 512;

BaseDevice::Expressions expressionsOf(const Preset& preset)
{
    try {
        return PresetOps::getExpressionParameters(preset);
    } catch (const std::exception&) {
        return {};
    }
}

// Whether `preset` is what `slot` keeps, as a read of the slot brings it:
// the slot's own preset, or one of the same name and document.
bool holdsAsItIs(const Preset& slot, const Preset& preset)
{
    return &slot == &preset || (slot.getName() == preset.getName() && PresetOps::json(slot) == PresetOps::json(preset));
}

// The settings a model's LOAD leaves as they were, to be sent again after
// it, in its order: each as the slot holds it, in its own words ("disabled",
// "post", true), and none that the slot lacks (the reader's defaults for a
// missing one are not the slot's).
std::vector<std::shared_ptr<SetParameterMidiCommand>> settingsAfterLoad(const std::vector<SettingAfterLoad>& settings,
                                                                        const Preset& slot)
{
    std::vector<std::shared_ptr<SetParameterMidiCommand>> commands;
    if (settings.empty())
        return commands;
    const auto filledIn = slot.membersFilledIn();
    const std::string text = PresetOps::json(slot);
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
        return commands;
    const auto& body = document.MemberBegin()->value;
    if (!body.IsObject())
        return commands;
    const auto state = body.FindMember("state");
    if (state == body.MemberEnd() || !state->value.IsObject())
        return commands;
    for (const auto& setting : settings) {
        const std::string name(setting.name);
        const DCControlType kind =
            setting.kind == SettingAfterLoad::Kind::Switch ? DCControlType::BOOLEAN : DCControlType::CHOICE;
        if (std::find(filledIn.begin(), filledIn.end(), name) != filledIn.end())
            continue;
        const auto member = state->value.FindMember(name.c_str());
        if (member == state->value.MemberEnd())
            continue;
        const auto& value = member->value;
        if (value.IsString())
            commands.push_back(std::make_shared<SetParameterMidiCommand>(
                name, std::string(value.GetString(), value.GetStringLength()), DCControlType::CHOICE));
        else if (value.IsBool())
            commands.push_back(
                std::make_shared<SetParameterMidiCommand>(name, value.GetBool() ? 1 : 0, DCControlType::BOOLEAN));
        else if (value.IsInt())
            commands.push_back(std::make_shared<SetParameterMidiCommand>(name, value.GetInt(), kind));
    }
    return commands;
}

// Ends one flow's hold on the pedal's reports (see suspendStateUpdates), on every way out.
struct SuspendedUpdates {
    explicit SuspendedUpdates(std::atomic<std::int32_t>& holds) : holds(holds) {}
    ~SuspendedUpdates() { --holds; }
    SuspendedUpdates(const SuspendedUpdates&) = delete;
    SuspendedUpdates& operator=(const SuspendedUpdates&) = delete;
    std::atomic<std::int32_t>& holds;
};

} // namespace

std::pair<BaseDevice::Slots, std::vector<std::uint16_t>> DCDevice::changedSlotPresets() const
{
    std::pair<Slots, std::vector<std::uint16_t>> changed;
    for (const auto& [number, slot] : getPresetList())
        if (slot && slot->getIsChanged()) {
            changed.first[number] = slot;
            changed.second.push_back(number);
        }
    return changed;
}

void DCDevice::recordSelection(std::int32_t number, const std::shared_ptr<Preset>& preset)
{
    if (DeviceTypes::isJQDevice(mDeviceType.load()) || !preset || !mCurrentState)
        return;
    const auto [slots, numbers] = changedSlotPresets();
    mHistory.addPresetSelected(number, preset, mCurrentState->getCurrentStateIDMap(), slots, numbers);
    notifyPedalHistoryUpdated(nullptr);
}

void DCDevice::suspendStateUpdates()
{
    // Under the lock a report is applied with: one being applied ends first.
    std::lock_guard lock(mCurrentState->mSelectionMutex);
    ++mSuspendStateUpdates;
}

// ---- selection in the application

void DCDevice::selectPresetOnDevice(std::uint16_t slot, std::shared_ptr<Preset> preset)
{
    if (!connection() || !mCurrentState || !mInfo)
        return;
    editPlayedAgain(slot);
    const bool jq = DeviceTypes::isJQDevice(mDeviceType.load());
    // What stands again should the pedal not take the slot's preset.
    const Selection before{mCurrentState->mCurrentPresetNumber.load(), mCurrentState->mCurrentSlotReserved.load(),
                           mChanged.load()};
    {
        std::lock_guard lock(mCurrentState->mSelectionMutex);
        mAwaitedSelectionCount = jq ? 5 : 1;
        mCurrentState->setExpressionParameterList(getDefaultExpressionMap());
    }
    mLastPresetChangeTime = std::chrono::steady_clock::now();
    mAwaitedPresetNumber = slot == mInfo->curentStateIndex ? -1 : slot;

    bool readBack = true;
    std::shared_ptr<PedalPreset> slotPreset;
    if (const auto held = mPresetList.find(slot)) {
        slotPreset = *held;
        mCurrentState->mCurrentPresetNumber = slot;
        mCurrentState->mCurrentSlotReserved = isReservedSlot(slot);
        if (slotPreset && PresetOps::isReserved(*slotPreset)) {
            readBack = false;
        } else if (slotPreset) {
            readBack = PresetOps::isBlank(*slotPreset);
            if (readBack != mChanged.load()) {
                const bool changed = readBack || slotPreset->getIsChanged();
                mChanged = changed;
                markChanged(changed);
            }
        }
    }
    if (preset && slotPreset && DeviceTypes::isJQDevice(static_cast<DeviceType>(PresetOps::deviceType(*preset)))) {
        auto merged = getDefaultExpressionMap();
        for (const auto& [name, assignment] : expressionsOf(*slotPreset))
            merged[name] = assignment;
        mCurrentState->setExpressionParameterList(merged);
    }
    auto self = std::static_pointer_cast<DCDevice>(shared_from_this());
    GlobalQueue::pedalInternal.async([self, slot, slotPreset, readBack, preset, before] {
        self->selectTask(slot, slotPreset, readBack, preset, before);
    });
}

void DCDevice::keepSelection(std::uint16_t slot, const Selection& before)
{
    log.error(*this) << "selectPresetOnDevice: the pedal did not take preset " << slot << "; the current preset stays";
    {
        std::lock_guard lock(mCurrentState->mSelectionMutex);
        mAwaitedSelectionCount = 0;
        std::int32_t awaited = slot;
        mAwaitedPresetNumber.compare_exchange_strong(awaited, -1);
    }
    // Unless another selection has been made since.
    std::int32_t selected = slot;
    if (mCurrentState->mCurrentPresetNumber.compare_exchange_strong(selected, before.number))
        mCurrentState->mCurrentSlotReserved = before.reserved;
    if (mChanged.load() != before.changed) {
        mChanged = before.changed;
        markChanged(before.changed);
    }
    // The screen shows again what the pedal plays.
    notifyCurrentPreset("DC::DCDevice::selectPresetOnDevice:4");
}

void DCDevice::selectTask(std::uint16_t slot, const std::shared_ptr<PedalPreset>& slotPreset, bool readBack,
                          const std::shared_ptr<Preset>& given, const Selection& before)
{
    const auto midi = connection();
    if (!midi || !mCurrentState)
        return;
    suspendStateUpdates();
    SuspendedUpdates resume(mSuspendStateUpdates);
    const auto& protocol = DCPayload::protocolOf(mFidpid.load());

    if (protocol.selectsWithLoad) {
        std::lock_guard polling(mPolingMutex);
        mLastPresetChangeTime = std::chrono::steady_clock::now();
        const auto loaded = exchange(midi, std::make_shared<LoadPresetCommand>(slot), "operator()", kSelectionWait);
        if (loaded.acknowledged() && slotPreset) {
            mCurrentState->setCurrentPreset(slotPreset, Source::DEVICE_STORAGE);
            resetHistoryChanges();
            // The settings a LOAD leaves as they were follow it one at a
            // time, each waited for, as the slot holds them.
            for (const auto& setting : settingsAfterLoad(protocol.settingsAfterLoad, *slotPreset))
                exchange(midi, setting, "selectPresetOnDevice", kSettingWait);
        }
    } else if (DeviceTypes::isJQDevice(mDeviceType.load())) {
        // The pedal plays what becomes current: the slot's preset when it is known.
        const std::shared_ptr<Preset> heard = slotPreset ? std::shared_ptr<Preset>(slotPreset) : given;
        bool heardOk = true;
        if (heard) {
            std::lock_guard polling(mPolingMutex);
            heardOk = auditionPreset(heard, slot);
        }
        // A preset that did not arrive is not made current, nor read back.
        if (!heardOk) {
            keepSelection(slot, before);
            return;
        }
    }

    if (readBack) {
        mPollSkipRounds = 1;
        const auto reply = readSlot(midi, mInfo->curentStateIndex, "operator()", kSelectionWait);
        if (reply && reply->preset) {
            const auto read = reply->preset;
            const bool reserved = given && PresetOps::isReserved(*given);
            PresetOps::setReserved(*read, reserved);
            const std::string name = reserved ? "(manual mode)" : "Preset " + std::to_string(slot);
            mCurrentState->updateCurrentPresetAsBlank(read, name, slot);
            {
                std::lock_guard lock(mHistoryChangesMutex);
                for (const auto& [id, value] : mCurrentState->getCurrentStatePresetIDMap())
                    mLastParameterValues.set(id, value);
            }
            const std::int32_t current = mCurrentState->mCurrentPresetNumber.load();
            // Slot 0 keeps its preset.
            if (current > 0 && static_cast<std::size_t>(current) < mPresetList.size())
                if (const auto live = mCurrentState->currentPresetCopyWithUUID()) {
                    auto rebuilt = std::make_shared<PedalPreset>(live);
                    rebuilt->setName(name, true);
                    rebuilt->setNumber(slot, true);
                    rebuilt->setIsChanged(mInfo->reservedSlots.empty(), "DC::DCDevice::selectPresetOnDevice:1");
                    mPresetList.set(static_cast<std::uint16_t>(current), rebuilt);
                }
            if (given) {
                PresetOps::setJson(*given, PresetOps::json(*read));
                given->setName(name, true);
                given->setNumber(slot, true);
            }
            notifyCurrentPreset("DC::DCDevice::selectPresetOnDevice:2");
            notifyPresets();
        }
    } else if (slotPreset) {
        mCurrentState->setCurrentPreset(slotPreset, Source::DEVICE_STORAGE);
        notifyCurrentPreset("DC::DCDevice::selectPresetOnDevice:3");
    }
    if (slotPreset)
        recordSelection(PresetOps::number(*slotPreset), slotPreset);
}

// ---- program changes from the pedal

void DCDevice::inputBank(int bank) { mBank = bank; }

void DCDevice::inputPatch(int program)
{
    if (!mCurrentState || !mInfo)
        return;
    const int slot = std::max(mBank.load(), 0) * 128 + program;
    const bool reserved = isReservedSlot(slot);
    const auto held = mPresetList.find(static_cast<std::uint16_t>(slot));
    if ((held && !*held) || (!held && !reserved))
        return;
    const std::shared_ptr<PedalPreset> slotPreset = held ? *held : nullptr;
    if (reserved || PresetOps::isBlank(*slotPreset)) {
        // Blank and manual-mode slots show the pedal's working copy.
        auto self = std::static_pointer_cast<DCDevice>(shared_from_this());
        GlobalQueue::pedalInternal.async(
            [self, slot, slotPreset, reserved] { self->patchTask(slot, slotPreset, reserved); });
        return;
    }
    mLastPresetChangeTime = std::chrono::steady_clock::now();
    mCurrentState->mCurrentPresetNumber = slot;
    mCurrentState->setSourcePresetId(PresetOps::uuid(*slotPreset));
    setCurrentPreset(slotPreset, false, Source::DEVICE, false);
    notifyDevicePresetSelected(slot);
    if (slot < mInfo->slotCount)
        recordSelection(slot, slotPreset);
}

void DCDevice::patchTask(int slot, const std::shared_ptr<PedalPreset>& slotPreset, bool reserved)
{
    const auto midi = connection();
    if (!midi || !mCurrentState)
        return;
    suspendStateUpdates();
    SuspendedUpdates resume(mSuspendStateUpdates);
    mPollSkipRounds = 1;
    const auto reply = readSlot(midi, mInfo->curentStateIndex, "operator()", kSelectionWait);
    const std::shared_ptr<Preset> read = reply ? reply->preset : nullptr;
    mLastPresetChangeTime = std::chrono::steady_clock::now();
    if (!slotPreset) {
        if (read)
            mCurrentState->setCurrentPreset(read, Source::APP);
        notifyDevicePresetSelected(slot);
    } else {
        mCurrentState->mCurrentSlotReserved = reserved;
        mCurrentState->setCurrentPreset(slotPreset, Source::DEVICE_STORAGE);
    }
    mCurrentState->mCurrentPresetNumber = slot;
    if (slotPreset && read) {
        const std::string name = reserved ? "(manual mode)" : "Preset " + std::to_string(slot);
        mCurrentState->updateCurrentPresetAsBlank(read, name, slot);
        notifyCurrentPreset("DC::DCDevice::inputPatch");
        notifyDevicePresetSelected(slot);
        recordSelection(PresetOps::number(*read), read);
    }
}

// ---- a whole preset into the live state

void DCDevice::setCurrentPreset(std::shared_ptr<Preset> preset, bool byUser, Source source, bool silent)
{
    if (preset)
        mAwaitedPresetNumber = preset->number.load();
    // A preset from the application or a slot is sent from the live state
    // once the live state holds it. What the pedal reports until the preset is
    // sent tells its old values: taken in meanwhile, they would be sent in
    // place of the preset's own.
    const bool sent = preset && mCurrentState && (source == Source::APP || source == Source::DEVICE_STORAGE);
    std::optional<SuspendedUpdates> resume;
    if (sent) {
        suspendStateUpdates();
        resume.emplace(mSuspendStateUpdates);
    }
    // A JQ model hears the preset as an audition (setCurrentPresetMidiDevice);
    // should the pedal not take it, what is current now stands again.
    const bool auditioned = sent && DeviceTypes::isJQDevice(mDeviceType.load());
    if (auditioned) {
        Replaced replaced{mCurrentState->currentPresetCopy(), mChanged.load()};
        std::lock_guard lock(mReplacedMutex);
        mReplaced = std::move(replaced);
    }
    BaseDevice::setCurrentPreset(std::move(preset), byUser, source, silent);
    if (auditioned) {
        std::lock_guard lock(mReplacedMutex);
        mReplaced.reset();
    }
}

void DCDevice::keepReplacedPreset(const std::optional<Replaced>& before)
{
    log.error(*this) << "setCurrentPresetMidiDevice: the pedal did not take the preset; the current preset stays";
    if (!before || !before->preset || !mCurrentState)
        return;
    auto expressions = getDefaultExpressionMap();
    for (const auto& [name, assignment] : expressionsOf(*before->preset))
        expressions[name] = assignment;
    mCurrentState->setExpressionParameterList(expressions);
    mCurrentState->setCurrentPreset(before->preset, Source::DEVICE);
    {
        std::lock_guard lock(mHistoryChangesMutex);
        for (const auto& [id, value] : mCurrentState->getCurrentStatePresetIDMap())
            mLastParameterValues.set(id, value);
    }
    if (mChanged.load() != before->changed) {
        mChanged = before->changed;
        markChanged(before->changed);
    }
}

void DCDevice::setCurrentPresetMidiDevice(std::shared_ptr<Preset> preset, bool skipLoad)
{
    const auto midi = connection();
    if (!midi || !preset || !mCurrentState || !mInfo)
        return;
    // A model that takes its settings one exchange at a time, each waited
    // for, takes them on the pedal's own queue, never on the caller's thread (the
    // window's, for a rename or a drop), and the slot shows as written until
    // they are over. What the pedal reports meanwhile tells its old values,
    // so its reports wait as they do while the live state takes the preset.
    const CurrentPresetWrite way = profileOf(mInfo->deviceType).protocol.currentPresetWrite;
    const bool waited = way == CurrentPresetWrite::EachSettingWaited;
    if (waited && !mCurrentPresetQueue->isCurrent()) {
        suspendStateUpdates();
        auto held = std::make_shared<SuspendedUpdates>(mSuspendStateUpdates);
        auto self = std::static_pointer_cast<DCDevice>(shared_from_this());
        const std::int32_t slot = PresetOps::number(*preset);
        notifyState(PresetState::WRITING, {slot});
        const bool queued = mCurrentPresetQueue->async([self, preset, skipLoad, held, slot] {
            self->setCurrentPresetMidiDevice(preset, skipLoad);
            self->notifyState(PresetState::IDLE, {slot});
        });
        if (!queued)
            notifyState(PresetState::IDLE, {slot});
        return;
    }
    log.op(MidiLog::Operation::PresetWrite, *preset) << "setCurrentPresetMidiDevice";
    const auto own = expressionsOf(*preset);
    auto expressions = getDefaultExpressionMap();
    for (const auto& [name, assignment] : own)
        expressions[name] = assignment;
    mCurrentState->setExpressionParameterList(expressions);

    const DeviceType type = mInfo->deviceType;
    const auto* words = States::statesReverseMapsFor(mFidpid.load());
    // The pedal's word for a value of a parameter its table lists; none when
    // the value has no word, and that entry is left out.
    auto wordOf = [&](const std::string& name, std::int32_t value) -> std::optional<std::string> {
        auto word = States::writtenWord(*words, name, value);
        if (!word)
            log.error(*this) << "setCurrentPresetMidiDevice: no word for " << name << " = " << value << "; not sent";
        return word;
    };
    auto listed = [&](const std::string& name) { return words && words->count(name) != 0; };
    auto kindOf = [&](const std::string& name) {
        const auto kind = mCurrentState->parameterType(name);
        return kind ? kind->controlType : DCControlType::NONE;
    };
    const auto values = mCurrentState->getCurrentStatePresetIDMap();

    if (way != CurrentPresetWrite::Other) {
        midi->send(std::make_shared<LoadPresetCommand>(PresetOps::number(*preset)));
        for (const auto& [name, value] : values) {
            const auto target = mCurrentState->parameterTarget(name);
            if (waited && target && *target != DCParamTarget::STATE)
                continue;
            std::shared_ptr<SetParameterMidiCommand> command;
            if (listed(name)) {
                const auto word = wordOf(name, value);
                if (!word)
                    continue;
                command = std::make_shared<SetParameterMidiCommand>(name, *word, kindOf(name));
            } else {
                command = std::make_shared<SetParameterMidiCommand>(name, value, kindOf(name));
            }
            // One setting at a time, or all of them queued.
            if (waited)
                exchange(midi, command, "setCurrentPresetMidiDevice", kSettingWait);
            else
                midi->send(command);
        }
        setExpressionParameterHardware(own, false);
        if (waited)
            std::this_thread::sleep_for(kAfterSettings);
        recheckWriteAvailability();
        return;
    }

    // The other compact models take a LOAD and their state as one list.
    if (DeviceTypes::isCompactDevice(type)) {
        if (!skipLoad)
            exchange(midi, std::make_shared<LoadPresetCommand>(PresetOps::number(*preset)),
                     "setCurrentPresetMidiDevice", kCompactWait);
        SetCurrentStateCommand::Entries entries;
        for (const auto& [name, value] : values) {
            const auto target = mCurrentState->parameterTarget(name);
            if (!target || *target != DCParamTarget::STATE)
                continue;
            const DCControlType kind = kindOf(name);
            if (listed(name)) {
                if (const auto word = wordOf(name, value))
                    entries[name] = {*word, kind};
            } else if (kind != DCControlType::CHOICE) {
                entries[name] = {value, kind};
            }
        }
        auto state = std::make_shared<SetCurrentStateCommand>(std::move(entries));
        state->callOnFailure = false;
        exchange(midi, state, "setCurrentPresetMidiDevice", kCompactWait);
        setExpressionParameterHardware(own, false);
        recheckWriteAvailability();
        return;
    }

    if (DeviceTypes::isJQDevice(type)) {
        const std::int32_t slot = std::max(mCurrentState->mCurrentPresetNumber.load(), 0);
        preset->setNumber(slot, true);
        // What was current before setCurrentPreset made this preset current;
        // none when the call came another way.
        std::optional<Replaced> before;
        {
            std::lock_guard lock(mReplacedMutex);
            before = std::exchange(mReplaced, std::nullopt);
        }
        // The audition runs on this pedal's own queue; the wait for it is
        // bounded by what every frame of the stream may take.
        struct Done {
            std::mutex mutex;
            std::condition_variable signalled;
            bool done = false;
        };
        auto done = std::make_shared<Done>();
        auto self = std::static_pointer_cast<DCDevice>(shared_from_this());
        const bool queued = mCurrentPresetQueue->async([self, preset, slot, done, before] {
            {
                std::lock_guard polling(self->mPolingMutex);
                if (self->auditionPreset(preset, slot)) {
                    // The pedal plays it: its slot now differs from what the pedal holds
                    // there, unless the preset is that slot's own, as a read brings it.
                    if (const auto held = self->mPresetList.find(static_cast<std::uint16_t>(slot));
                        held && *held && !holdsAsItIs(**held, *preset)) {
                        (*held)->setIsChanged(true, "DC::DCDevice::setCurrentPresetMidiDevice:1");
                        self->markChanged(true);
                    }
                } else {
                    self->keepReplacedPreset(before);
                }
                self->notifyCurrentPreset("DC::DCDevice::setCurrentPresetMidiDevice:2");
                self->recheckWriteAvailability();
            }
            std::lock_guard lock(done->mutex);
            done->done = true;
            done->signalled.notify_all();
        });
        if (!queued)
            return;
        // The stream carries the 7-bit text, longer than the document where
        // it holds letters beyond ASCII.
        const auto frames = sevenBitJson(PresetOps::json(*preset)).size() / kChunkSize + 3;
        std::unique_lock lock(done->mutex);
        if (!done->signalled.wait_for(lock, kFrameWait * frames + kTransferMargin, [&] { return done->done; }))
            log.error(*this) << "timeout! setCurrentPresetMidiDevice";
        return;
    }

    const std::int32_t live = mInfo->curentStateIndex;
    preset->setNumber(live, true);
    auto command = std::make_shared<SetPresetCommand>(live, preset);
    command->callback = [](std::shared_ptr<MidiCommand>) {};
    midi->send(command);
    recheckWriteAvailability();
}

} // namespace DC
