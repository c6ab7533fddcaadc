// Parameter edits of a Kavrinth-platform pedal: queued by name, sent by the
// pedal's sender thread at most every 40 ms with the latest value of each,
// and the time-history thread that files time changes in the edit history.

#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/Legacy/LegacyProtocol.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Models/PedalPreset.h"
#include "Utils/DroppedException.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <set>

namespace DC {

namespace {

constexpr auto SenderPass = std::chrono::milliseconds(30);
constexpr auto AfterFrame = std::chrono::milliseconds(10);
constexpr auto HistoryPass = std::chrono::milliseconds(40);
constexpr std::size_t UnconfirmedLimit = 32;
constexpr auto EchoLimit = std::chrono::seconds(10);

std::string hex4(std::uint32_t fidpid)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", fidpid & 0xFFFF);
    return text;
}

// The whole text as a decimal number; empty for anything else.
std::optional<int> decimalNumber(const std::string& text)
{
    int number = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return number;
}

int footswitchOf(const std::string& name)
{
    if (name == "A")
        return 0;
    if (name == "B")
        return 1;
    if (name == "C")
        return 2;
    return -1;
}

} // namespace

void LegacyPedal::setParameterHardware(const std::string& name, int value)
{
    try {
        // An edit of a name still waiting for its frame keeps that frame's
        // place and only changes the value it carries; what the edit shows
        // here (the state, the time) follows it all the same.
        bool waiting = false;
        {
            std::lock_guard lock(pendedMutex);
            const auto pending = std::find_if(pendedParameters.begin(), pendedParameters.end(),
                                              [&](const PendedParameter& entry) { return entry.name == name; });
            waiting = pending != pendedParameters.end();
            if (waiting)
                pending->value = value;
            else
                pendedParameters.push_back({name, value});
        }
        if (!waiting) {
            // The sender waits for a first entry without waking in between.
            {
                std::lock_guard wake(senderWakeMutex);
            }
            senderWake.notify_all();
        }
        if (!mCurrentState)
            return;
        const auto cellValue = [this](const std::string& id) {
            const auto cell = mCurrentState->getParameterValue(id);
            return cell ? cell->load() : 0;
        };
        const auto& tables = profileOf(mDeviceType.load()).protocol.alternateTimeTables;
        const bool alternateTable = std::any_of(
            tables.begin(), tables.end(), [&](const AlternateTimeTable& table) { return table.parameter == name; });
        if (alternateTable)
            notifySingleParameterUpdated("3", cellValue("3"), false, Source::APP, mCurrentState->currentPresetCopy());
        // Another engine (or, on the Parrow, another tape speed or range)
        // has another time table: the knob stays where it is and the time
        // is the one its position stands for there.
        if (name == "19" || alternateTable)
            followTimeTable();
        if (name != "19")
            notifyCurrentState("DC::LegacyPedal::setParameterHardware", false, true);
        if (!mTimeParameter.empty() && name == mTimeParameter) {
            // The time follows the knob's position through the engine's time
            // table, on a connected pedal as on a virtual one: the value text,
            // the time read-out and the display show it at once. Without a
            // display (a virtual pedal) there is no raw list to step through.
            if (const auto time = displayObserver ? timeAt(value) : std::nullopt)
                setTime(*time, true);
            if (getState() != DeviceConnectionState::Disconnected)
                parameterQueue.async([this] { countTimeEdit(); });
        }

        static const char* const leds[] = {"A_LED", "B_LED", "C_LED"};
        const int footswitch = footswitchOf(name);
        // A second press while the first one's frame still waits sends no
        // frame of its own, and toggles nothing either.
        if (footswitch >= 0 && waiting)
            return;
        if (footswitch >= 0) {
            if (activeFootswitch.load() == footswitch) {
                const int nowBypassed = bypassed.load() == 0 ? 1 : 0;
                bypassed = nowBypassed;
                const int led = nowBypassed == 0 ? 8 : 0;
                mCurrentState->setGlobalValue(leds[footswitch], led);
                notifySingleParameterUpdated(leds[footswitch], led, false, Source::APP,
                                             mCurrentState->currentPresetCopy());
            } else {
                bypassed = 0;
            }
            activeFootswitch = footswitch;
            return;
        }

        const auto number = mCurrentState->mCurrentPresetNumber.load();
        if (number != -1 && number >= 0 && static_cast<std::size_t>(number) < mPresetList.size()) {
            if (const auto slot = mPresetList.find(static_cast<std::uint16_t>(number)); slot && *slot)
                (*slot)->setIsChanged(true, "DC::LegacyPedal::setParameterHardware");
        }
        markChanged(true);
        updateWriteAwailability();
    } catch (...) {
        log.opError_Info(droppedExceptionText("DC::LegacyPedal::setParameterHardware"));
    }
}

// Runs on parameterQueue only.
void LegacyPedal::countTimeEdit()
{
    if (++editCounter > 5) {
        editCounter = 0;
        setEditorMode();
    }
}

void LegacyPedal::startParameterUpdate()
{
    senderRunning = true;
    senderPaused = false;
    senderThread = ThreadFactory::start("kav-param-" + hex4(mFidpid.load()), [this] { senderLoop(); });
}

void LegacyPedal::senderLoop()
{
    const std::string name = "Kavrinth::paramToPedal(" + hex4(mFidpid.load()) + ")";
    ThreadFactory::setName(name, "kav-param-" + hex4(mFidpid.load()));
    const auto pause = [this](std::chrono::milliseconds length) {
        std::unique_lock lock(senderWakeMutex);
        senderWake.wait_for(lock, length, [this] { return !senderRunning.load(); });
    };
    while (senderRunning.load()) {
        if (senderPaused.load()) {
            pause(SenderPass);
            continue;
        }
        std::unique_lock lock(pendedMutex);
        if (pendedParameters.empty()) {
            lock.unlock();
            // Nothing to send: asleep until an entry comes (an empty pass
            // would only wake the thread to find the list empty again).
            std::unique_lock wake(senderWakeMutex);
            senderWake.wait(wake, [this] {
                if (!senderRunning.load() || senderPaused.load())
                    return true;
                std::lock_guard pended(pendedMutex);
                return !pendedParameters.empty();
            });
            continue;
        }
        const PendedParameter entry = pendedParameters.front();
        pendedParameters.erase(pendedParameters.begin());
        try {
            const auto function = interfaceFunctions.find(entry.name);
            if (function != interfaceFunctions.end()) {
                function->second(entry.value);
                lock.unlock();
                pause(SenderPass);
                continue;
            }
            if (!connection())
                continue; // dropped
            if (sendPended(entry)) {
                lock.unlock();
                pause(SenderPass);
            }
        } catch (...) {
            log.opError_Info(droppedExceptionText("DC::LegacyPedal::senderLoop"));
        }
    }
}

// With pendedMutex held; after a frame the lock is kept for the frame's pause.
bool LegacyPedal::sendPended(const PendedParameter& entry)
{
    const auto device = connection();
    const auto number = decimalNumber(entry.name);
    if (!device || !number)
        return false; // neither a footswitch nor a parameter number: dropped
    // The frame carries 7-bit bytes only; the connection's check stays the last guard.
    if (*number < 0 || *number > 127) {
        log.opError_Info("DC::LegacyPedal: parameter " + entry.name + " does not fit a frame; not sent");
        return false;
    }
    int value = entry.value;
    if (*number == 19)
        value = value >= 7 ? value - 7 : value + 5; // selector position to the pedal's engine number
    if (value < 0 || value > 127) {
        log.opError_Info("DC::LegacyPedal: value " + std::to_string(value) + " of parameter " + entry.name +
                         " clamped to 0..127");
        value = std::clamp(value, 0, 127);
    }
    device->retainScanerBlock();
    try {
        auto frame = std::make_shared<LegacyAbstractCommand>(Bytes{MidiProtocol::Opcode::SetParameter,
                                                                   static_cast<unsigned char>(*number),
                                                                   static_cast<unsigned char>(value)});
        frame->replyExpected = false;
        frame->tries = 1;
        device->send(frame);
        std::lock_guard unconfirmed(mUnconfirmedMutex);
        auto& sent = mUnconfirmed[*number];
        dropUnechoed(sent);
        sent.push_back({value, std::chrono::steady_clock::now(), ++mFramesSent});
        // A pedal that echoes nothing leaves a short list only.
        if (sent.size() > UnconfirmedLimit)
            sent.pop_front();
    } catch (...) {
        device->releaseScanerBlock();
        throw;
    }
    device->releaseScanerBlock();
    std::this_thread::sleep_for(AfterFrame);
    return true;
}

bool LegacyPedal::takeEcho(int number, int value)
{
    std::lock_guard lock(mUnconfirmedMutex);
    const auto sent = mUnconfirmed.find(number);
    if (sent == mUnconfirmed.end())
        return false;
    dropUnechoed(sent->second);
    if (sent->second.empty())
        return false;
    if (sent->second.front().value == value) {
        sent->second.pop_front();
        return true;
    }
    // Another value: a change made on the pedal, after which no echo of an
    // earlier frame is awaited.
    sent->second.clear();
    return false;
}

void LegacyPedal::noteWorkingCopyAsked(MidiCommand& request)
{
    std::uint64_t framesBefore = 0;
    {
        std::lock_guard lock(mUnconfirmedMutex);
        framesBefore = mFramesSent;
        noteWorkingCopyRead(framesBefore);
    }
    // A pedal that answers late answers the try it timed out on and the try
    // after it: each answer takes a read of its own. The try repeated goes
    // out before any frame queued since (the connection sends in order), so
    // it follows the same frames as the first.
    request.beforeRetry = [this, weak = weak_from_this(), framesBefore] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        std::lock_guard lock(mUnconfirmedMutex);
        noteWorkingCopyRead(framesBefore);
    };
}

void LegacyPedal::noteWorkingCopyRead(std::uint64_t framesBefore)
{
    const auto now = std::chrono::steady_clock::now();
    while (!mWorkingCopyReads.empty() && mWorkingCopyReads.front().second < now - EchoLimit)
        mWorkingCopyReads.pop_front();
    mWorkingCopyReads.emplace_back(framesBefore, now);
    if (mWorkingCopyReads.size() > UnconfirmedLimit)
        mWorkingCopyReads.pop_front();
}

std::uint64_t LegacyPedal::framesSent() const
{
    std::lock_guard lock(mUnconfirmedMutex);
    return mFramesSent;
}

bool LegacyPedal::editedSince(std::uint64_t before) const
{
    // The sender holds this lock from taking an edit off the list until its
    // frame is counted: an edit is either still listed or counted.
    std::lock_guard pending(pendedMutex);
    for (const auto& entry : pendedParameters)
        if (decimalNumber(entry.name))
            return true;
    std::lock_guard lock(mUnconfirmedMutex);
    return mFramesSent > before;
}

void LegacyPedal::workingCopyRestored()
{
    std::lock_guard lock(mUnconfirmedMutex);
    mRestoredAt = ++mFramesSent;
}

std::map<std::string, std::int32_t> LegacyPedal::editsNewerThanImage(bool& stale)
{
    stale = false;
    std::set<std::string> names;
    {
        std::lock_guard lock(pendedMutex);
        for (const auto& entry : pendedParameters)
            if (decimalNumber(entry.name))
                names.insert(entry.name);
    }
    {
        std::lock_guard lock(mUnconfirmedMutex);
        // The image answers the oldest read waiting; without one (a read
        // given up on, an image the pedal sent unasked) every frame not
        // echoed yet counts as newer.
        std::uint64_t before = 0;
        const auto now = std::chrono::steady_clock::now();
        while (!mWorkingCopyReads.empty() && mWorkingCopyReads.front().second < now - EchoLimit)
            mWorkingCopyReads.pop_front();
        if (!mWorkingCopyReads.empty()) {
            before = mWorkingCopyReads.front().first;
            mWorkingCopyReads.pop_front();
        }
        if (mRestoredAt > before) {
            stale = true;
            return {};
        }
        for (auto& [number, sent] : mUnconfirmed) {
            dropUnechoed(sent);
            if (!sent.empty() && sent.back().frame > before)
                names.insert(std::to_string(number));
        }
    }
    std::map<std::string, std::int32_t> values;
    for (const auto& name : names)
        if (const auto cell = mCurrentState ? mCurrentState->getParameterValue(name) : nullptr)
            values.emplace(name, cell->load());
    return values;
}

void LegacyPedal::dropUnechoed(std::deque<SentValue>& sent)
{
    const auto oldest = std::chrono::steady_clock::now() - EchoLimit;
    while (!sent.empty() && sent.front().at < oldest)
        sent.pop_front();
}

bool LegacyPedal::holdChangeForStartingPoint(const std::string& id, std::int32_t previous)
{
    std::lock_guard lock(mUnconfirmedMutex);
    if (mHistory.size() != 0)
        return false;
    mHeldForStart.emplace(id, previous);
    return true;
}

void LegacyPedal::stopSender()
{
    {
        std::lock_guard lock(senderWakeMutex);
        senderRunning = false;
    }
    senderWake.notify_all();
    if (!senderThread.joinable())
        return;
    if (senderThread.get_id() == std::this_thread::get_id()) {
        ThreadJoiner::adopt(std::move(senderThread));
        return;
    }
    senderThread.join();
}

// ---- the time history ----

void LegacyPedal::storeTimeHistoryStart(std::int32_t previous)
{
    std::lock_guard lock(timeMutex);
    previousTimeValue = previous;
}

void LegacyPedal::startHistoryUpdateThread()
{
    {
        std::lock_guard lock(timeMutex);
        historyRunning = true;
    }
    historyThread = ThreadFactory::start("kav-hist-" + hex4(mFidpid.load()), [this] { historyLoop(); });
}

void LegacyPedal::historyLoop()
{
    for (;;) {
        {
            std::lock_guard lock(timeMutex);
            if (!historyRunning.load())
                return;
        }
        {
            std::unique_lock lock(historyConditionMutex);
            historyCondition.wait(lock, [this] { return timeChanged.load(); });
        }
        std::unique_lock lock(timeMutex);
        if (!historyRunning.load())
            return;
        bool filed = false;
        try {
            const auto cell = mCurrentState ? mCurrentState->getParameterValue(mTimeParameter) : nullptr;
            timeChanged = false;
            if (cell && previousTimeValue >= 0) {
                mHistoryFromThread = true;
                notifyHistoryAfterParameterChanged(mTimeParameter, cell->load(), previousTimeValue);
                filed = true;
            }
        } catch (...) {
            log.opError_Info(droppedExceptionText("DC::LegacyPedal::historyLoop"));
        }
        lock.unlock();
        if (filed) {
            // Changes that arrive meanwhile go into the next entry together.
            std::unique_lock pause(historyConditionMutex);
            historyCondition.wait_for(pause, HistoryPass, [this] { return !historyRunning.load(); });
        }
    }
}

void LegacyPedal::updateTimeHistory()
{
    {
        std::lock_guard lock(historyConditionMutex);
        timeChanged = true;
    }
    historyCondition.notify_all();
}

void LegacyPedal::stopHistoryUpdateThread()
{
    {
        std::lock_guard lock(timeMutex);
        historyRunning = false;
    }
    {
        std::lock_guard lock(historyConditionMutex);
        timeChanged = true;
    }
    historyCondition.notify_all();
    if (historyThread.joinable()) {
        if (historyThread.get_id() == std::this_thread::get_id())
            ThreadJoiner::adopt(std::move(historyThread));
        else
            historyThread.join();
    }
}

} // namespace DC
