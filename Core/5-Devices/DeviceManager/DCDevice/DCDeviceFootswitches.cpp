// The footswitches of the JSON-protocol pedals: the emulated LEDs of the JQ
// models, derived from each state reply, a preset change made on the pedal,
// and the footswitch presses the application sends.

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DispatchQueue/GlobalQueue.h"
#include "Utils/DroppedException.h"

#include <condition_variable>
#include <optional>
#include <thread>

namespace DC {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kButtonPress = std::chrono::milliseconds(200);
constexpr auto kSendWait = std::chrono::milliseconds(1000);
constexpr std::int32_t kGreen = 3;
constexpr std::int32_t kYellow = 8;

// A control change that tells when the connection has put it on the wire.
class SentControlChange : public MidiCC {
public:
    using MidiCC::MidiCC;

    bool waitForResponse(SyncSource& source) override
    {
        {
            std::lock_guard lock(mutex_);
            if (!sentAt_)
                sentAt_ = Clock::now();
        }
        sent_.notify_all();
        return MidiCC::waitForResponse(source);
    }

    // When it went out; empty when it has not within `limit`.
    std::optional<Clock::time_point> waitSent(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        sent_.wait_for(lock, limit, [this] { return sentAt_.has_value(); });
        return sentAt_;
    }

private:
    std::mutex mutex_;
    std::condition_variable sent_;
    std::optional<Clock::time_point> sentAt_;
};

std::optional<std::int32_t> valueOf(const BaseDevice::Values& state, const char* name)
{
    const auto it = state.find(name);
    return it == state.end() ? std::nullopt : std::optional<std::int32_t>(it->second);
}

} // namespace

void DCDevice::setLED(const char* name, std::int32_t value)
{
    // LEDs never change the unsaved-changes mark.
    if (const auto state = mCurrentState)
        state->setParameterValue(name, value, state->isChanged());
}

// ---- state replies of the JQ models

void DCDevice::processJQStateResponse(const GetStateCommand& reply)
{
    const auto state = mCurrentState;
    if (!state)
        return;
    const Values& values = reply.getState();
    const std::int32_t colour = mChanged.load() ? kYellow : kGreen;
    const std::int32_t mode = mFootswitchMode.load();
    if (mode == 0)
        processJQPresetModeLEDs(values, colour);
    else if (mode == 1)
        processJQDualModeLEDs(values, colour);
    if (reply.hasPresetName() && reply.getPresetName() != state->getPedalPresetName())
        state->setPedalPresetName(reply.getPresetName());
    updateJQInfiniteLatch(values);
    processJQPresetChange(values);
}

void DCDevice::processJQPresetModeLEDs(const Values& state, std::int32_t colour)
{
    const auto number = valueOf(state, "preset number");
    if (!number)
        return;
    const bool even = *number % 2 == 0;
    setLED("A_LED", even ? colour : 0);
    setLED("B_LED", even ? 0 : colour);
}

void DCDevice::processJQDualModeLEDs(const Values& state, std::int32_t colour)
{
    const auto current = mCurrentState;
    if (!current)
        return;
    const auto dualValue = valueOf(state, "DUAL");
    const bool dual = dualValue && *dualValue > 0;
    if (const auto first = valueOf(state, "[1]STATE")) {
        setLED("A_LED", *first != 0 ? colour : 0);
        current->setParameterValue("[1]STATE", *first, current->isChanged());
    }
    if (const auto second = valueOf(state, "[2]STATE")) {
        setLED("B_LED", dual && *second != 0 ? colour : 0);
        current->setParameterValue("[2]STATE", dual ? *second : 0, current->isChanged());
    }
}

void DCDevice::updateJQInfiniteLatch(const Values& state)
{
    const auto current = mCurrentState;
    if (!current)
        return;
    if (const auto latch = valueOf(state, "inf latch"))
        current->mInfiniteLatchMode = *latch;
    else if (const auto upper = valueOf(state, "INF LATCH"))
        current->mInfiniteLatchMode = *upper;
}

void DCDevice::processJQPresetChange(const Values& state)
{
    const auto current = mCurrentState;
    const auto reported = valueOf(state, "preset number");
    if (!current || !reported)
        return;
    const std::int32_t n = *reported;
    const std::int32_t last = mSelectedPresetNumber.load();
    if (n != last) {
        // A switch on the pedal holds change detection off as a selection does.
        mLastPresetChangeTime = Clock::now();
        std::lock_guard lock(current->mSelectionMutex);
        if (n == mAwaitedPresetNumber.load() && mAwaitedSelectionCount.load() > 0)
            mAwaitedSelectionCount = 0;
    }
    if (n == last || (mInfo && n == mInfo->curentStateIndex))
        return;
    if (const auto cell = current->getParameterValue("preset nav"); cell && cell->load() == 0)
        mLastPresetChangeTime = Clock::now();
    current->mCurrentPresetNumber = n;
    // Until the slots are read the number is taken over again with every reply.
    if (mStorageState.load() == DeviceStorageState::LOADED) {
        syncPatch(n);
        mSelectedPresetNumber = n;
    }
}

void DCDevice::syncPatch(int slot)
{
    if (slot < 0 || !mPresetList.contains(static_cast<std::uint16_t>(slot)))
        return;
    if (const auto state = mCurrentState)
        state->mInfiniteHold = 0;
    sendControlChange(97, 0);
    setLED("INFINITE_LED", 0);
    notifyDevicePresetSelected(slot);
}

// ---- footswitch functions

void DCDevice::pressFootswitch(int cc, int first, int second)
{
    const auto midi = connection();
    if (!midi)
        return;
    auto press = std::make_shared<SentControlChange>(cc, first);
    midi->send(press);
    // The pause counts from the moment the press went out, not from when it was queued.
    auto sentAt = press->waitSent(kSendWait);
    if (!sentAt) {
        log.error(*press) << "timeout! footswitch press";
        sentAt = Clock::now();
    }
    std::this_thread::sleep_until(*sentAt + kButtonPress);
    sendControlChange(cc, second);
}

DCDevice::InterfaceFunction DCDevice::createButtonFunction(int cc)
{
    // Taken when the function runs: the device is owned by then.
    return [this, cc](std::int32_t) {
        std::weak_ptr<BaseDevice> weak = weak_from_this();
        GlobalQueue::pedalInternal.async([weak, cc] {
            if (auto self = std::dynamic_pointer_cast<DCDevice>(weak.lock()))
                self->pressFootswitch(cc, 127, 0);
        });
    };
}

DCDevice::InterfaceFunction DCDevice::createCNJQButtonFunction(int cc)
{
    return [this, cc](std::int32_t value) {
        std::weak_ptr<BaseDevice> weak = weak_from_this();
        GlobalQueue::pedalInternal.async([weak, cc, value] {
            auto self = std::dynamic_pointer_cast<DCDevice>(weak.lock());
            if (!self || !self->connection())
                return;
            if (cc != 82) {
                self->pressFootswitch(cc, 0, 127);
                return;
            }
            // The INFINITE footswitch.
            const auto state = self->mCurrentState;
            if (!state)
                return;
            if (state->mInfiniteLatchMode.load() == 0) {
                const bool pressed = value == 1;
                self->setLED("INFINITE_LED", pressed ? kGreen : 0);
                self->sendControlChange(82, pressed ? 0 : 127);
            } else if (value == 1) {
                const std::int32_t hold = state->mInfiniteHold.load() == 0 ? 1 : 0;
                state->mInfiniteHold = hold;
                // The LED first, as for a held switch: once the pedal has the
                // change, the LED already shows it.
                self->setLED("INFINITE_LED", hold ? kGreen : 0);
                self->sendControlChange(97, hold);
            }
        });
    };
}

} // namespace DC
