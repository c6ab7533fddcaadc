#pragma once

#include "DeviceManager/Device/LEDBlinckerFactory.h"
#include "Timer/Timer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Emulates one blinking LED of a connected pedal on a thread of its own,
// handing every switch to the state switcher the central pedal panel sets.
class LEDBlincker {
public:
    using StateSwitcher = std::function<void(const std::string& led, std::int32_t value)>;
    // Waits at most the given time; production waits on the blinker's semaphore.
    using Wait = std::function<void(std::chrono::milliseconds)>;

    static constexpr std::int32_t minimumPhaseMs = 40;
    static constexpr std::int32_t idleWaitMs = 100;

    explicit LEDBlincker(DC::DeviceType type);
    ~LEDBlincker();
    LEDBlincker(const LEDBlincker&) = delete;
    LEDBlincker& operator=(const LEDBlincker&) = delete;

    void startBlinckerTread();
    // No switch is handed out once this returns.
    void stopBlinckerTread();
    void setStateSwitcher(StateSwitcher switcher);
    bool isStateSwitcherSet() const { return mStateSwitcherSet.load(); }
    void updateDelay(const LEDBlinckerFactory::Values& values);
    void updateDelay(float period);

    std::int32_t onTime() const { return mOnTime.load(); }
    std::int32_t offTime() const { return mOffTime.load(); }
    bool isPaused() const { return mPaused.load(); }
    const LEDBlinckerFactory::LedInfo& ledInfo() const { return mLedInfo; }
    // Replaces the wait of the blink thread; set before the thread starts.
    void setWaitForTesting(Wait wait) { mWait = std::move(wait); }

private:
    void run();
    // False when no switcher is set.
    bool handOut(std::int32_t value);
    void wait(std::int32_t ms);

    DC::DeviceType mDeviceType;
    LEDBlinckerFactory::LedInfo mLedInfo;
    std::thread mThread;
    std::atomic<bool> mStopped{false};
    std::atomic<bool> mPaused{false};
    bool mFixedOnTime = false;
    std::atomic<std::int32_t> mOnTime{100};
    std::atomic<std::int32_t> mOffTime{100};
    std::mutex mSwitcherMutex; // held while the switcher is called or replaced
    StateSwitcher mStateSwitcher;
    std::atomic<bool> mStateSwitcherSet{false};
    std::shared_ptr<Semaphore> mSemaphore = std::make_shared<Semaphore>(0);
    Wait mWait;
    std::mutex mThreadMutex;
};
