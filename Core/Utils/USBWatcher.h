#pragma once

// Tells the engine that USB devices were attached or removed, so discovery can
// look for pedals at once. The platform layer installs the real watcher through
// setFactory; without one, create() gives a watcher that never reports.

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

    // Process-wide: the factory create() uses; an empty factory restores the silent default.
    static void setFactory(Factory factory);
    static std::unique_ptr<USBWatcher> create();
};
