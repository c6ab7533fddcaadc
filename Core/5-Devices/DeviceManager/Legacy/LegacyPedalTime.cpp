// The time value of a Kavrinth-platform pedal, its units, and the display
// modes the pedal reports and the user picks.

#include "Registry/ValueMapper.h"
#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/Legacy/LegacyProtocol.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "ParameterTables/TimeMappings.h"
#include "ParameterTables/ValueObserverCore.h"
#include "EventCenter/DTO.h"
#include "Models/PedalPreset.h"
#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace DC {

namespace {

// A missing state or an unknown id reads as 0, so callers cannot tell an absent cell from one that
// holds 0.
std::int32_t valueOf(const std::shared_ptr<CurrentState>& state, const std::string& id)
{
    if (!state)
        return 0;
    const auto cell = state->getParameterValue(id);
    return cell ? cell->load() : 0;
}

// Shortest text that reads back as the same float, never in the locale's form.
std::string plainDecimal(float value)
{
    char buffer[32];
    // to_chars writes no terminating zero; the text ends at result.ptr, so the string is built
    // from that range.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

// Turns the stored selector position (parameter "19") into the pedal's engine number, by the same
// rule sendPended uses for the frame: positions 7 and up give 0 and up, positions 0 to 6 give 5 to
// 11. Position 9 is engine 2, position 3 is engine 8. Without a state the position reads as 0,
// which gives engine 5.
int LegacyPedal::engineNumber() const
{
    const int selector = valueOf(mCurrentState, "19");
    int engine = selector >= 7 ? selector - 7 : selector + 5;
    // An engine with an alternate time table answers as engineAs while that table's parameter is
    // above 0. The result is then a key for the time tables and may differ from the engine the
    // selector names. The first matching entry wins.
    for (const auto& table : legacyProtocolOf(mFidpid.load()).alternateTimeTables)
        if (engine == table.engine && valueOf(mCurrentState, std::string(table.parameter)) > 0)
            return table.engineAs;
    return engine;
}

// Yields 0 without a display observer, so every format switch below must cope with a pedal that
// has no display.
int LegacyPedal::timeFormat() const { return displayObserver ? static_cast<int>(displayObserver->getFormat()) : 0; }

std::vector<float> LegacyPedal::getTimeMapper(bool converted) const
{
    const auto code = static_cast<std::uint16_t>(mFidpid.load());
    // Both lookups throw std::out_of_range for a pedal or engine without a table. timeAt turns
    // that into an empty result; another caller has to handle it itself.
    const auto& table = Mappings::time.at(code).at(static_cast<std::uint8_t>(engineNumber()));
    std::vector<float> raw;
    std::vector<float> shown;
    switch (timeFormat()) {
    case static_cast<int>(TimeFormat::MS):
    case static_cast<int>(TimeFormat::SEC):
        raw = shown = table;
        break;
    case static_cast<int>(TimeFormat::HZ):
    case static_cast<int>(TimeFormat::BPM): {
        // The table holds milliseconds. Scaling by a further 1000 before rounding leaves three
        // decimals after the division: 300 ms gives round(3333.33) / 1000 = 3.333 Hz, or 200000 /
        // 1000 = 200 BPM.
        const double scale = timeFormat() == static_cast<int>(TimeFormat::HZ) ? 1000000.0 : 60000000.0;
        raw = table;
        shown.reserve(table.size());
        // Three decimals, halves away from zero.
        for (float t : table)
            shown.push_back(static_cast<float>(std::round(scale / static_cast<double>(t)) / 1000.0));
        break;
    }
    // The raw list stays empty here, so timeAt finds no step for any position and a knob move sets
    // no time.
    default:
        shown = table;
        break;
    }
    return converted ? shown : raw;
}

std::string LegacyPedal::formatTime(float time) const
{
    switch (timeFormat()) {
    case static_cast<int>(TimeFormat::MS):
        return Mappings::floatToMS(time, " ms");
    case static_cast<int>(TimeFormat::HZ):
        return Mappings::floatToHZ(time, " Hz");
    case static_cast<int>(TimeFormat::BPM):
        return Mappings::floatToBPM(time, " BPM");
    case static_cast<int>(TimeFormat::SEC):
        return Mappings::floatToSec(time, static_cast<std::uint16_t>(mFidpid.load()), " s", " ms");
    default:
        return plainDecimal(time);
    }
}

std::string LegacyPedal::mapTime(std::int32_t value) const
{
    // A knob position gives the time the engine's table holds for it; a
    // value outside the table, or no table, the pedal's current time.
    const auto time = timeAt(value);
    return formatTime(time ? *time : timeValue.load());
}

// Reads the raw list, so the result is in milliseconds whatever unit is displayed. Empty for a
// position outside the table, for an engine without one, and for a format that leaves the raw list
// empty.
std::optional<float> LegacyPedal::timeAt(std::int32_t position) const
{
    try {
        const auto steps = getTimeMapper(false);
        if (position >= 0 && static_cast<std::size_t>(position) < steps.size())
            return steps[static_cast<std::size_t>(position)];
    } catch (const std::out_of_range&) {
        // An engine without a table.
    }
    return std::nullopt;
}

// Recomputes the time from the knob position already stored, after a change of engine or table.
// The knob's own value has not changed, so the time is stored without waking the history thread.
void LegacyPedal::followTimeTable()
{
    if (!displayObserver || !mCurrentState || mTimeParameter.empty())
        return;
    if (const auto time = timeAt(valueOf(mCurrentState, mTimeParameter)))
        setTimeWithoutHistory(*time, true);
}

std::string LegacyPedal::currentTimeText() const { return formatTime(timeValue.load()); }

std::string LegacyPedal::mapTimeStraight(float time) const { return formatTime(time); }

std::string LegacyPedal::getTimeUnits(const std::string& name) const
{
    if (!mTimeParameter.empty() && name == mTimeParameter) {
        switch (timeFormat()) {
        // SEC shares the unit of MS because getTimeMapper returns the millisecond table unchanged
        // for both.
        case static_cast<int>(TimeFormat::MS):
        case static_cast<int>(TimeFormat::SEC):
            return "ms";
        case static_cast<int>(TimeFormat::HZ):
            return "Hz";
        case static_cast<int>(TimeFormat::BPM):
            return "BPM";
        default:
            return "";
        }
    }
    // The units are looked up under the id the current state gives for the name; without a state
    // the name itself is the key.
    const std::string key = mCurrentState ? mCurrentState->presetParameterId(name) : name;
    return ValueMapperFactory::getUnits(static_cast<std::uint16_t>(mFidpid.load()), key);
}

void LegacyPedal::setTime(float time, bool updatePreset) { storeTime(time, updatePreset, true); }

void LegacyPedal::setTimeWithoutHistory(float time, bool updatePreset) { storeTime(time, updatePreset, false); }

void LegacyPedal::storeTime(float time, bool updatePreset, bool recordHistory)
{
    // Held for the whole update. The history thread takes the same mutex before it files an entry,
    // so it cannot read the time parameter halfway through these steps.
    std::lock_guard lock(timeMutex);
    try {
        // A negative time is ignored entirely: nothing is stored or shown, no history is asked for
        // and editCounter stays as it is.
        if (time < 0.0f)
            return;
        timeValue = time;
        if (mCurrentState)
            mCurrentState->setTime(time);
        if (updatePreset && mCurrentState) {
            const auto number = mCurrentState->mCurrentPresetNumber.load();
            if (number >= 0 && static_cast<std::size_t>(number) < mPresetList.size()) {
                const auto slot = mPresetList.find(static_cast<std::uint16_t>(number));
                // Only a differing time touches the preset, so storing the same time again does
                // not mark it as changed.
                if (slot && *slot && (*slot)->getTime() != time) {
                    (*slot)->setTime(time);
                    (*slot)->setIsChanged(true, "DC::LegacyPedal::setTime");
                }
            }
        }
        // The second argument is true in every mode but NAME. An index outside displayModes throws
        // here, which ends the update in the handler below with the time already stored.
        if (displayObserver)
            displayObserver->setTime(time,
                                     displayModes.at(static_cast<std::size_t>(displayModeIndex.load())) != "NAME");
        if (timeValueObserver)
            timeValueObserver->push(formatTime(time));
        if (mLEDBlincker)
            mLEDBlincker->updateDelay(time);
        // This only raises a flag and wakes the history thread, which then waits for timeMutex
        // until this method returns. No deadlock follows, as historyLoop never holds
        // historyConditionMutex while it takes timeMutex.
        if (recordHistory && mRecordTimeHistory.load())
            updateTimeHistory();
        // The reset is posted to the queue on which countTimeEdit runs, so editCounter is not
        // written from the calling thread.
        parameterQueue.async([this] { editCounter = 0; });
    } catch (...) {
        log.opError_Info(droppedExceptionText("DC::LegacyPedal::setTime"));
    }
}

void LegacyPedal::setTimeFormatObserver(const void* key, std::function<void(int)> callback)
{
    // One callback is kept per key; registering again under the same key replaces the earlier one.
    std::lock_guard lock(timeFormatObserversMutex);
    timeFormatObservers[key] = std::move(callback);
}

void LegacyPedal::removeTimeObserver(const void* key)
{
    // setTimeMode calls a copy of this map without the lock, so a callback may still run once
    // after its removal if such a call is under way.
    std::lock_guard lock(timeFormatObserversMutex);
    timeFormatObservers.erase(key);
}

int LegacyPedal::getTimeFormatOffset() const { return profileOf(mDeviceType.load()).protocol.timeFormatOffset; }

void LegacyPedal::updateTimeFormatFromGlobals()
{
    const int f = mGlobals.getTimeFormat();
    const bool name = nameShown.load();
    // The time mode the globals keep (the first time mode when they keep
    // none of this pedal's), or the name when the pedal shows it.
    const auto& modes = legacyProtocolOf(mFidpid.load()).displayModes;
    // The first time mode with a matching format wins, and -1 means none matched. With modes of
    // format 0, format 1 and the name, a format of 1 gives timeIndex 1 and nameIndex 2; a format
    // of 5 matches nothing and falls back to index 0.
    int timeIndex = -1;
    int nameIndex = 0;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].shows == DisplayShows::Name)
            nameIndex = static_cast<int>(i);
        else if (timeIndex < 0 && modes[i].globalsFormat == f)
            timeIndex = static_cast<int>(i);
    }
    if (timeIndex < 0)
        for (std::size_t i = 0; i < modes.size() && timeIndex < 0; ++i)
            if (modes[i].shows != DisplayShows::Name)
                timeIndex = static_cast<int>(i);
    const TimeFormat format =
        timeIndex < 0 ? TimeFormat::SEC : timeFormatShown(modes[static_cast<std::size_t>(timeIndex)].shows);
    // The max keeps a pedal without any time mode at index 0 instead of -1.
    const int index = name ? nameIndex : std::max(timeIndex, 0);
    timeFormatKnown = true;
    auto record = std::make_shared<DTO::TimeFormatUpdated>();
    record->device = self();
    record->displayModeIndex = index;
    // Pushed even while the name is shown, because setDisplayMode passes on no time format for a
    // name mode.
    if (displayObserver)
        displayObserver->pushTimeFormat(format);
    if (currentStateLoaded.load() && index < static_cast<int>(displayModes.size())) {
        // Passing true for fromPedal keeps a mode the pedal reported from being written back to
        // it.
        setDisplayMode(index, true);
        publish<Events::EventName::TimeFormatUpdated>(record);
    } else if (currentStateLoaded.load()) {
        DCLog("display mode %d from the globals is not one of this pedal's; ignored\n", index);
    }
    // setDisplayMode has already refreshed the time on the first path; this call covers a state
    // not yet loaded and an index that was ignored.
    updateTimeModeRepresentation();
}

void LegacyPedal::getGlobals()
{
    const auto device = connection();
    if (!device)
        return;
    auto request = std::make_shared<LegacyGetGlobals>();
    request->callback = [](std::shared_ptr<MidiCommand>) {};
    device->send(request);
}

void LegacyPedal::setDisplayMode(int index, bool fromPedal)
{
    if (index < 0 || index >= static_cast<int>(displayModes.size())) {
        DCLog("display mode %d is not one of this pedal's; ignored\n", index);
        return;
    }
    // The index changes even without a display observer, but then nothing is sent to the pedal and
    // the globals keep their format.
    displayModeIndex = index;
    if (displayObserver) {
        const std::string& mode = displayModes[static_cast<std::size_t>(index)];
        if (!fromPedal)
            changeDisplayModeHardware(mode);
        if (const auto* shown = displayModeNamed(legacyProtocolOf(mFidpid.load()), mode)) {
            if (shown->shows == DisplayShows::Name) {
                displayObserver->pushMode(KavrinthDisplayMode::Name);
            } else {
                displayObserver->pushTimeFormat(timeFormatShown(shown->shows));
                displayObserver->pushMode(KavrinthDisplayMode::Time);
                // Keeps the globals in step, so that updateTimeFormatFromGlobals finds this mode
                // again. A name mode leaves them alone, and the last time format survives while
                // the name is shown.
                mGlobals.setTimeFormat(shown->globalsFormat);
            }
        }
    }
    updateTimeModeRepresentation();
}

void LegacyPedal::changeDisplayModeHardware(const std::string& mode)
{
    const auto device = connection();
    if (!device)
        return;
    // The time-format writes of the change; the show-name presses go around them.
    const DisplayMode* change = displayModeNamed(legacyProtocolOf(mFidpid.load()), mode);
    if (!change)
        return;

    // Must be paired with the release at the end. The handler swallows exceptions and nothing in
    // between returns, so the release is reached on every path.
    device->retainScanerBlock();
    try {
        // Set before the sequence is sent, so the count is in place before the pedal can answer.
        if (change->echoes)
            ignoredModeEchoes = 3;
        std::vector<std::shared_ptr<PortTask>> sequence;
        // The name is shown first, and a time mode then returns to the time after its writes. With
        // the time showing, a mode with two writes queues six tasks: two button edges, two writes,
        // two edges. With the name already showing, the first press falls away and four remain.
        set_showName_state(1, sequence);
        if (change->writes.empty()) {
            if (displayObserver)
                displayObserver->pushMode(KavrinthDisplayMode::Name);
        } else {
            for (int value : change->writes)
                setTimeMode(value, false, sequence);
            set_showName_state(0, sequence);
        }
        // Empty when the name is picked while it is already shown.
        if (!sequence.empty())
            device->sendSequence(std::move(sequence));
    } catch (...) {
        log.opError_Info(droppedExceptionText("DC::LegacyPedal::changeDisplayModeHardware"));
    }
    device->releaseScanerBlock();
}

// The button toggles, so a press is queued only when the wanted display differs from the one noted
// in the flags. State 1 asks for the name, any other value for the time. While both flags are
// false, no press is made.
void LegacyPedal::set_showName_state(unsigned state, std::vector<std::shared_ptr<PortTask>>& sequence)
{
    auto press = [this, &sequence] {
        if (!connection())
            return;
        for (std::uint8_t value : {std::uint8_t{0}, std::uint8_t{127}}) {
            auto edge = std::make_shared<LegacyButtonCommand>(NameButton, value);
            edge->replyExpected = false;
            edge->sendPause = 0;
            sequence.push_back(edge);
        }
    };
    if (state == 1 && timeShown.load()) {
        // The flags change when the press is queued, not when it is sent, so a second call for the
        // same sequence sees the result of the first and can queue the press back.
        timeShown = false;
        nameShown = true;
        press();
    } else if (state != 1 && nameShown.load()) {
        nameShown = false;
        timeShown = true;
        press();
    }
}

// Appends the write to the caller's sequence without sending it. The observers hear of the value
// at once, before the sequence goes out, and also when there is no connection.
void LegacyPedal::setTimeMode(int value, bool, std::vector<std::shared_ptr<PortTask>>& sequence)
{
    if (connection()) {
        auto write = std::make_shared<LegacySetGlobals>(static_cast<std::uint8_t>(getTimeFormatOffset()),
                                                        static_cast<std::uint8_t>(value));
        write->replyExpected = false;
        sequence.push_back(write);
    }
    // The callbacks run on a copy, outside the lock, so that one of them may add or remove an
    // observer without blocking on this mutex.
    std::map<const void*, std::function<void(int)>> observers;
    {
        std::lock_guard lock(timeFormatObserversMutex);
        observers = timeFormatObservers;
    }
    for (const auto& [key, callback] : observers)
        if (callback)
            callback(value);
}

// The parameter's value is unchanged; it is announced again because its text depends on the
// display format.
void LegacyPedal::updateTimeModeRepresentation()
{
    if (!mTimeParameter.empty() && mCurrentState) {
        notifySingleParameterUpdated(mTimeParameter, valueOf(mCurrentState, mTimeParameter), false, Source::APP,
                                     mCurrentState->currentPresetCopy());
    }
    if (timeValueObserver)
        timeValueObserver->push(currentTimeText());
}

// The sweep's thread is the pedal's own: a new sweep, stopInteractions and
// the destructor end it and join it, so it never outlives the pedal.
void LegacyPedal::testTime(int control)
{
    std::lock_guard starting(sweepControlMutex);
    // The old sweep is joined before sweepStop is cleared, or it could miss the request and run
    // on. This comes before the range check, so a rejected control number also ends a running
    // sweep.
    stopTimeSweep();
    if (control < 0 || control > 127) {
        log.opError_Send("The time sweep needs a control number of 0 to 127");
        return;
    }
    {
        std::lock_guard lock(sweepMutex);
        sweepStop = false;
    }
    sweepThread = ThreadFactory::start("kav-time-sweep", [this, control] {
        // False once the sweep is to end.
        const auto pause = [this] {
            std::unique_lock lock(sweepMutex);
            // wait_for returns the predicate's value, hence the negation: true after the full 500
            // ms, false as soon as sweepStop is set.
            return !sweepWake.wait_for(lock, std::chrono::milliseconds(500), [this] { return sweepStop; });
        };
        const auto sendChange = [this](int number, int value) {
            // The connection is fetched for each message, so the sweep keeps its pace without
            // sending while the pedal is away. These messages bypass the pended list and are not
            // counted as frames awaiting an echo.
            if (const auto device = connection())
                device->send(std::make_shared<MidiCC>(number, value));
        };
        sendChange(19, 4);
        if (!pause())
            return;
        // With the pause after the first message, a full sweep makes 129 pauses of 500 ms, about
        // 64.5 seconds.
        for (int value = 0; value <= 127; ++value) {
            sendChange(control, value);
            if (!pause())
                return;
        }
    });
}

// Callers hold sweepControlMutex, or are the destructor.
void LegacyPedal::stopTimeSweep()
{
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the sweep's
        // check of it and its wait.
        std::lock_guard lock(sweepMutex);
        sweepStop = true;
    }
    sweepWake.notify_all();
    // Not joinable when no sweep was started or the last one is already joined, so repeated calls
    // do no harm. The sweep's own thread must not call this, as it would join itself.
    if (sweepThread.joinable())
        sweepThread.join();
}

} // namespace DC
