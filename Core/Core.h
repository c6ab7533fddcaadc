#pragma once

#include "MidiLogger/MidiLogger.h"

#include <atomic>
#include <memory>

class DataManager;
class DeviceManager;
class NetworkManager;

// The one engine object of the process. It owns the services of the
// platform-neutral core for the whole run; everything else reaches them
// through Core::Instance() and the members below.
//
// The four service members are atomic: take a copy before using the object
// (`auto devices = Core::Instance()->deviceManager.load();`), so that a
// terminate or a new start never destroys an object another thread uses.
class Core : public MidiLog::LogContext<MidiLog::Context::Core> {
public:
    static Core* Instance();

    Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Sets up the log and, once per start/stop cycle, brings the services up.
    // Called on the main thread.
    void start();
    void stop();
    // Cancels backups, stops the network state, the device manager and drops
    // the data manager, then stops. The device manager stays set.
    void terminate();

    std::atomic<std::shared_ptr<DataManager>> dataManager;
    std::atomic<std::shared_ptr<DeviceManager>> deviceManager;
    std::atomic<std::shared_ptr<NetworkManager>> networkManager;
    std::atomic<std::shared_ptr<MidiLog::MidiLogger>> logger;
    bool started = false;
};
