#pragma once

// Tells the engine that USB devices were attached or removed, so discovery can
// look for pedals at once. The platform services carry the factory of the real
// watcher; without one, create() gives a watcher that never reports.

#include <functional>
#include <memory>

class USBWatcher {
public:
    using Callback = std::function<void()>;
    using Factory = std::function<std::unique_ptr<USBWatcher>()>;

    virtual ~USBWatcher() = default;

    // Starts watching every USB device. Devices already attached are not reported;
    // afterwards `onChange` is called once per batch of arrivals or removals, on
    // the watcher's own thread, so it must be short. A machine where USB changes
    // cannot be watched leaves the watcher silent.
    virtual void start(Callback onChange) = 0;
    // Stops watching; once it returns no further call of the callback is made.
    // Not to be called from the callback.
    virtual void stop() = 0;

    // From the factory of the installed platform services; never empty.
    static std::unique_ptr<USBWatcher> create();
};
