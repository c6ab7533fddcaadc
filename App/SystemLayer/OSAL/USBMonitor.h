#pragma once

// USB arrival and removal watching over libusb hotplug, served on a thread of its own
// (an engine thread, joined by stop).

#include "Utils/USBWatcher.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Where device events come from: libusb in the application, a fake in tests.
class HotplugSource {
public:
    using DeviceEvent = std::function<void()>;

    virtual ~HotplugSource() = default;

    // Registers for arrivals and removals of every device, without reporting the
    // devices already attached. False, with the reason, when this machine cannot
    // report USB changes.
    virtual bool open(DeviceEvent onDeviceEvent, std::string& reason) = 0;
    // Waits up to `timeout` and delivers the pending events through onDeviceEvent,
    // on the calling thread. False when events can no longer be handled.
    virtual bool handleEvents(std::chrono::milliseconds timeout) = 0;
    // Makes a handleEvents in progress on another thread return soon.
    virtual void interrupt() = 0;
    virtual void close() = 0;
};

std::unique_ptr<HotplugSource> makeLibusbHotplugSource();

class USBMonitor final : public USBWatcher {
public:
    // Longest wait of one round of event handling. A round at rest ends on an
    // event or on stop()'s interruption, which libusb keeps until the next round
    // if it comes between two; the bound only says how long stop() could take
    // should one still be missed, and is long, so that the thread does not wake
    // with nothing to do.
    static constexpr std::chrono::milliseconds roundTimeout{10000};

    explicit USBMonitor(std::unique_ptr<HotplugSource> source = makeLibusbHotplugSource());
    // Watches at once through libusb, calling `onStateUpdated` once per batch of changes.
    explicit USBMonitor(Callback onStateUpdated);
    ~USBMonitor() override;

    USBMonitor(const USBMonitor&) = delete;
    USBMonitor& operator=(const USBMonitor&) = delete;

    // Starting again replaces the callback.
    void start(Callback onStateUpdated) override;
    void stop() override;

    // True while events are being handled.
    bool isWatching() const { return watching_.load(); }

private:
    void run();

    std::mutex control_;
    std::unique_ptr<HotplugSource> source_;
    Callback onStateUpdated_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> watching_{false};
    std::atomic<bool> batchPending_{false};
    bool sourceOpen_ = false;
};
