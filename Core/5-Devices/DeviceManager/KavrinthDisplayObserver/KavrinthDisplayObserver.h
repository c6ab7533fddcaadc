#pragma once

// The six-character display of the Kavrinth-platform pedals (Parrow, Tessaly,
// Cendral), rebuilt on the computer from what the pedal reports: its control
// changes, display-mode messages, time value and preset name. Every new text
// goes out as the event DisplayUpdate (17).

#include "Registry/DeviceType.h"
#include "DeviceManager/KavrinthDisplayObserver/DisplayTables.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DC {

class BaseDevice;
class DeviceHost;

namespace Events {
class EventBus;
}

// The pedal's own display-mode numbers. Any other number that arrives is kept
// like these and draws nothing.
enum class KavrinthDisplayMode : std::int32_t {
    Time = 0,
    Name = 1,
    MenuParam = 3,
    MenuParamValue = 4,
    Global = 6,
    GlobalParam = 7,
    GlobalParamValue = 8,
};

// How a time read-out is shown. Any other value draws no time.
enum class TimeFormat : std::int32_t {
    MS = 1,
    HZ = 2,
    BPM = 3,
    SEC = 4,
};

// One per connected Kavrinth-platform pedal, owned by the pedal object, which
// hands itself in with setDevice. The pedal is held weakly: releasing it frees
// both, and a text published after that names no pedal.
//
// Every operation takes one mutex (the calls come from the control-change
// input thread, the SysEx input queue and screen threads). Publishing only
// queues the event on the bus, so no delivery runs under that mutex, and the
// observer calls into the pedal only to ask for its manager (BaseDevice::host,
// which takes no lock but its own).
class KavrinthDisplayObserver {
public:
    // Publishes on the bus of the pedal's device manager (BaseDevice::host).
    explicit KavrinthDisplayObserver(DeviceType type);
    // Publishes on `bus`, which must outlive the observer.
    KavrinthDisplayObserver(DeviceType type, Events::EventBus& bus);
    ~KavrinthDisplayObserver();
    KavrinthDisplayObserver(const KavrinthDisplayObserver&) = delete;
    KavrinthDisplayObserver& operator=(const KavrinthDisplayObserver&) = delete;

    void setDevice(const std::shared_ptr<BaseDevice>& device);
    void setName(const std::string& name);
    void pushMode(KavrinthDisplayMode mode);
    void pushTimeFormat(TimeFormat format);
    TimeFormat getFormat() const;
    void pushEngine(int engine);
    // One control change as its three bytes: status, controller, value.
    void pushCC(const std::vector<std::uint8_t>& message);
    // The time in milliseconds; `show` draws it at once, whatever the mode.
    void setTime(float time, bool show);
    std::string getDisplayText() const;

    void updateTime();
    void displayTime();
    void displayName();
    void displayMenuParam();
    void displayMenuParamValue();
    void displayMS();
    void displayHZ();
    void displayBPM();
    void displaySEC();
    void displayGlobal() {}
    void displayGlobalParam() {}
    void displayGloabalParamValue() {}

private:
    class Hold;

    void drawMode();
    void drawTime();
    void drawName();
    void drawMenuParam();
    void drawMenuParamValue();
    void drawMS();
    void drawHZ();
    void drawBPM();
    void drawSEC();
    const EngineParamMap* currentParam() const;
    void publish(const std::string& text);

    Events::EventBus* const bus_; // null: the bus of the pedal's device manager
    const std::uint16_t fidpid_;  // the model code, taken when built

    mutable std::mutex mutex_;
    // The device manager the running operation published on, kept until the
    // operation has let the mutex go.
    mutable std::shared_ptr<DeviceHost> publishedOn_;
    float time = -1.0f;
    std::int32_t engine = 0;
    std::int32_t menuParam = 0;
    std::int32_t menuValue = 0;
    std::string name;
    bool valueChanged = false;
    std::string displayText;
    std::weak_ptr<BaseDevice> device;
    const DisplayEngines& engines;
    KavrinthDisplayMode mode = KavrinthDisplayMode::Name;
    TimeFormat format = TimeFormat::MS;
};

} // namespace DC
