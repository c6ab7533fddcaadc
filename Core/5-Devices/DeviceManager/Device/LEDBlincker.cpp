#include "DeviceManager/Device/LEDBlincker.h"

#include "DeviceManager/Device/DeviceInfo.h"
#include "Profiles/ModelProfile.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <optional>

namespace {
std::optional<std::int32_t> value(const LEDBlinckerFactory::Values& values, const char* name)
{
    const auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

// "time" (0 to 255) across the range in ms that "tape head" and "mode" pick.
std::int32_t tapeHeadDelay(const LEDBlinckerFactory::Values& values)
{
    static const auto& ranges = *new std::map<std::int32_t, std::map<std::int32_t, std::pair<float, float>>>{
        {0, {{0, {50, 250}}, {1, {150, 750}}, {2, {300, 1500}}}},
        {1, {{0, {240, 1200}}, {1, {240, 1200}}, {2, {240, 1200}}}},
        {2, {{0, {25, 770}}, {1, {50, 1500}}, {2, {0, 1}}}},
    };
    const auto head = value(values, "tape head");
    const auto mode = value(values, "mode");
    const auto time = value(values, "time");
    if (!head || !mode || !time)
        return 0;
    const auto byHead = ranges.find(*head);
    if (byHead == ranges.end())
        return 0;
    const auto range = byHead->second.find(*mode);
    if (range == byHead->second.end())
        return 0;
    const auto [minimum, maximum] = range->second;
    return static_cast<std::int32_t>((maximum - minimum) / 255.0f * static_cast<float>(*time) + minimum);
}
} // namespace

std::int32_t LEDBlinckerFactory::getDelay(const Values& values, DC::DeviceType type)
{
    switch (DC::profileOf(type).device.blinkPeriod) {
    case DC::BlinkPeriod::globalTime:
        return value(values, "global time").value_or(0);
    case DC::BlinkPeriod::speed:
        return value(values, "speed").value_or(0);
    case DC::BlinkPeriod::time:
        return value(values, "time").value_or(0);
    case DC::BlinkPeriod::tapeHead:
        return tapeHeadDelay(values);
    case DC::BlinkPeriod::none:
        break;
    }
    return 0;
}

bool LEDBlinckerFactory::getIsPaused(const Values& values, DC::DeviceType type)
{
    switch (DC::profileOf(type).device.blinkPause) {
    case DC::BlinkPause::tremoloBypassed: {
        const auto bypass = value(values, "bypass tremolo");
        return bypass && *bypass != 0;
    }
    case DC::BlinkPause::lastHeadLastMode: {
        const auto head = value(values, "tape head");
        const auto mode = value(values, "mode");
        return head && mode && *mode == 2 && *head == 2;
    }
    case DC::BlinkPause::never:
        break;
    }
    return false;
}

LEDBlinckerFactory::LedInfo LEDBlinckerFactory::getLedInfo(DC::DeviceType type, const std::string& name)
{
    for (const DC::BlinkingLed& led : DC::profileOf(type).device.blinkingLeds)
        if (name == led.name)
            return {led.name, led.offValue, led.onValue, led.dutyCycle, led.fixedOnTime};
    return {};
}

LEDBlincker::LEDBlincker(DC::DeviceType type) : mDeviceType(type)
{
    const auto info = DC::CreateDeviceInfo(type);
    for (const auto& name : info->blinkingLeds)
        mLedInfo = LEDBlinckerFactory::getLedInfo(type, name);
    mFixedOnTime = mLedInfo.fixedOnTime > 0;
}

LEDBlincker::~LEDBlincker() { stopBlinckerTread(); }

void LEDBlincker::startBlinckerTread()
{
    std::lock_guard lock(mThreadMutex);
    if (mThread.joinable())
        return;
    mStopped = false;
    mThread = DC::ThreadFactory::start("LEDBlincker", [this] { run(); });
}

void LEDBlincker::stopBlinckerTread()
{
    {
        std::lock_guard lock(mSwitcherMutex);
        mStateSwitcher = nullptr;
    }
    mStopped = true;
    mSemaphore->release();
    std::lock_guard lock(mThreadMutex);
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
        mThread.join();
}

void LEDBlincker::setStateSwitcher(StateSwitcher switcher)
{
    std::lock_guard lock(mSwitcherMutex);
    mStateSwitcher = std::move(switcher);
    mStateSwitcherSet = true;
}

bool LEDBlincker::handOut(std::int32_t value)
{
    std::lock_guard lock(mSwitcherMutex);
    if (!mStateSwitcher)
        return false;
    mStateSwitcher(mLedInfo.name, value);
    return true;
}

void LEDBlincker::wait(std::int32_t ms)
{
    if (mWait)
        mWait(std::chrono::milliseconds(ms));
    else
        mSemaphore->acquireFor(std::chrono::milliseconds(ms));
}

void LEDBlincker::run()
{
    while (!mStopped) {
        bool hasSwitcher = false;
        {
            std::lock_guard lock(mSwitcherMutex);
            hasSwitcher = static_cast<bool>(mStateSwitcher);
        }
        if (!hasSwitcher) {
            wait(idleWaitMs);
            continue;
        }
        if (mPaused) {
            wait(idleWaitMs);
            if (mStopped)
                return;
            handOut(mLedInfo.offValue);
            continue;
        }
        handOut(mLedInfo.offValue);
        wait(mOffTime.load());
        if (mStopped)
            return;
        handOut(mLedInfo.onValue);
        wait(mOnTime.load());
    }
}

void LEDBlincker::updateDelay(float period)
{
    if (!(period > 0.0f))
        return; // no period: the phases stay as they are
    const float onTime = mFixedOnTime ? static_cast<float>(mLedInfo.fixedOnTime) : period * mLedInfo.dutyCycle;
    const float offTime =
        mFixedOnTime ? period - static_cast<float>(mLedInfo.fixedOnTime) : period * (1.0f - mLedInfo.dutyCycle);
    mOnTime = std::max(static_cast<std::int32_t>(onTime), minimumPhaseMs);
    mOffTime = std::max(static_cast<std::int32_t>(offTime), minimumPhaseMs);
}

void LEDBlincker::updateDelay(const LEDBlinckerFactory::Values& values)
{
    const auto period = LEDBlinckerFactory::getDelay(values, mDeviceType);
    const bool paused = LEDBlinckerFactory::getIsPaused(values, mDeviceType);
    if (paused != mPaused.exchange(paused) && paused)
        handOut(mLedInfo.offValue);
    if (period == 0)
        return;
    updateDelay(static_cast<float>(period));
}
