#pragma once

#include "EventCenter/EventBus.h"
#include "MidiLogger/MidiLogger.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class DataManager;

namespace DC {
class BaseDevice;
}

// Owner of every pedal the engine knows during a run, and of the application
// event bus. Port scanning and pedal discovery are not part of it yet: the
// default constructor only starts the USB watcher (USBWatcher::create), which
// replaces the one an earlier instance started.
class DeviceManager : public MidiLog::LogContext<MidiLog::Context::DeviceManager> {
public:
    using DeviceMap = std::map<std::string, std::shared_ptr<DC::BaseDevice>>;

    DeviceManager();
    ~DeviceManager() override;
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // Keeps the data manager and asks it for the pedals known from earlier runs.
    void setDataManager(std::shared_ptr<DataManager> manager);
    std::shared_ptr<DataManager> getDataManager() const;
    DeviceMap getKnownPedals() const;

    std::shared_ptr<DC::BaseDevice> getCurrentDevice() const;
    // Publishes event 8 with the current device (empty when there is none).
    void notifyCurrentDevice();

    // Stops discovery and every pedal; final for this instance.
    void terminate();

    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    // The application event bus.
    DC::Events::EventBus eventBus;

private:
    // Called by the USB watcher on its own thread; wakes the port scanner
    // once there is one.
    void usbStateUpdated();

    struct KnownPedals {
        std::mutex mutex;
        DeviceMap devices;
    };

    mutable std::mutex mutex; // guards dataManager, the device list and the current device
    std::shared_ptr<DataManager> dataManager;
    DeviceMap deviceList;
    std::shared_ptr<KnownPedals> knownPedals = std::make_shared<KnownPedals>();
    std::shared_ptr<DC::BaseDevice> currentDevice;
    const void* ownMonitor = nullptr; // the USB watcher this instance started
};
