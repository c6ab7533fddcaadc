#pragma once

#include "MidiLogger/MidiLogger.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

    // Installs the sources through which the backup store and the firmware
    // downloads find this object's services.
    Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Sets up the log and, once per start/stop cycle, brings the services up.
    // Called on the main thread.
    void start();
    void stop();
    // Cancels backups, stops the network state, the device manager and drops
    // the data manager, then stops. The device manager stays set.
    void terminate();
    // Ends, for good, every thread the engine started: terminates a started
    // engine, lets go of its services, stops the process-wide queues (the
    // pedals' shared queue and those of DC::ProcessWideThreads), then waits
    // until every engine thread has ended (an object let go by one of its
    // own tasks ends with that task), joining them, for at most `limit`.
    // Called once, last, before main returns, by the application and by
    // every test program, so that no engine thread reads what the exit
    // handlers destroy. Returns the short names of the engine threads still
    // running: none, unless something outside the engine still holds a part
    // of it, or one of its threads does not end.
    std::vector<std::string> shutdown(std::chrono::milliseconds limit = std::chrono::seconds(10));

    std::atomic<std::shared_ptr<DataManager>> dataManager;
    std::atomic<std::shared_ptr<DeviceManager>> deviceManager;
    std::atomic<std::shared_ptr<NetworkManager>> networkManager;
    std::atomic<std::shared_ptr<MidiLog::MidiLogger>> logger;
    bool started = false;
};
