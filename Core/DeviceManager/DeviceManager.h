#pragma once

#include "DataManager/DeviceType.h"
#include "DeviceManager/ConnectionRequest.h"
#include "DeviceManager/LoadingController.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "DispatchQueue/DispatchQueue.h"
#include "EventCenter/EventBus.h"
#include "MidiLogger/MidiLogger.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DataManager;
class ESNRequest;
class MidiDevice;
class Preset;
class USBWatcher;
enum class Source : std::int32_t;

namespace DC {
class BaseDevice;
}

struct DeviceManagerSettings {
    using Factory =
        std::function<std::shared_ptr<DC::BaseDevice>(std::shared_ptr<MidiDevice>, std::shared_ptr<Process>)>;

    std::chrono::milliseconds scanPeriod{5000};
    std::chrono::milliseconds replyWait{100};
    std::map<std::uint16_t, Factory> supportedDevices;

    // The fixed waits of discovery. Tests may shorten them; the application
    // keeps the defaults.
    std::chrono::milliseconds scannerStartDelay{2000};
    std::chrono::milliseconds detectorStartDelay{1000};
    std::chrono::milliseconds interfaceReplyWait{300}; // after pinging a port that is not a pedal's own
    std::chrono::milliseconds fastPassWait{500};
    std::chrono::milliseconds fastPassPause{100};
    int esnTimeoutMs = 500;
    int esnTries = 3;
    unsigned fastPassCount = 8;
};

DeviceManagerSettings DeviceManagerSettingsDefault();

struct ScanTask {
    bool repeat = true;
    int interval = 1000;
};

enum class DCSortOptions : int { CreationDate = 0 };

// True when the device is not empty and the preset belongs to its model.
bool isPresetReferseToDeviceType(const std::shared_ptr<Preset>& preset, const std::shared_ptr<DC::BaseDevice>& device);
// Sleeps 2000 ms.
bool waitForInitialisation();
// Each byte as two lower-case hexadecimal digits followed by one blank.
std::string vectorToHexString(const std::vector<unsigned char>& bytes);

// Owner of every pedal the engine knows during a run: the device list, the
// current device, one connection per connected pedal, the MIDI port tables,
// the port scanner and device detector threads, and the application event bus.
// Its input queue, input switch, touch counter and USB watcher are its own:
// other instances (the debug console's) neither share nor stop them.
class DeviceManager : public MidiLog::LogContext<MidiLog::Context::DeviceManager> {
public:
    using DevicePtr = std::shared_ptr<DC::BaseDevice>;
    using DeviceMap = std::map<std::string, DevicePtr>;
    using ConnectionTable = std::map<std::string, std::shared_ptr<MidiDevice>>;

    // Default settings, a USB watcher of its own, discovery started.
    DeviceManager();
    // The given settings, no USB watcher, discovery started.
    explicit DeviceManager(DeviceManagerSettings settings);
    ~DeviceManager() override;
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // Stops discovery and every pedal; final for this instance.
    void terminate();

    // Keeps the data manager and asks it for the pedals known from earlier runs.
    void setDataManager(std::shared_ptr<DataManager> manager);
    std::shared_ptr<DataManager> getDataManager() const;
    DeviceMap getKnownPedals() const;

    // ---- device list ----
    std::vector<DevicePtr> getDeviceList() const;
    static std::vector<DevicePtr> sortDevices(const DeviceMap& devices, DCSortOptions option);
    DevicePtr getDevice(const std::string& key) const;
    std::shared_ptr<MidiDevice> getMidiDevice(const std::string& serial) const;
    DevicePtr getDeviceOfType(DC::DeviceType type) const;
    void addDeviceToList(const std::string& key, const DevicePtr& device);
    void removeDeviceFromList(const DevicePtr& device, const DevicePtr& next);
    void notifyDeviceListUpdated();
    void notifyCurrentDevice();
    void devicesConnectionUpdated();

    // ---- current device ----
    DevicePtr getCurrentDevice() const;
    void setCurrentDevice(const DevicePtr& device);
    void setFirstConnectedCurrentDevice();

    // ---- presets ----
    DevicePtr getDeviceForPreset(const std::shared_ptr<Preset>& preset, Source source) const;
    void setPresetToCurrentState(const std::shared_ptr<Preset>& preset, Source source, const DevicePtr& device);

    // ---- pause and resume ----
    void pauseScaner();
    void resumeScaner();
    int pauseCount() const;

    // ---- discovery ----
    bool startScanerWorker();
    void startScaner();
    void startDeviceDetector();
    void startScan();
    void scanOnce();
    void stopScan();
    bool isScaning() const { return scannerRunning_.load(); }
    void stopScanerWorker() {}
    bool isUSBDevicePort(const std::string& name) const;
    std::shared_ptr<MidiPort> getPort(int direction, const PortAddress& address) const;
    bool waitPortResponse(const std::shared_ptr<MidiOutPort>& port);
    void setActivePort(std::shared_ptr<MidiOutPort> port);
    std::shared_ptr<MidiOutPort> getActivePort() const;
    void portResponse(const ConnectionEntry& entry, const std::string& serial);
    int touchIndex() const { return touchIndex_.load(); }

    // ---- input ----
    static void inputCallback(MidiInPort& port, MidiIO::Bytes message, double timeStamp);
    void processInput(double timeStamp, const std::vector<unsigned char>& message,
                      const std::shared_ptr<MidiInPort>& port);
    bool isInputDisabled() const { return inputDisabled_.load(); }

    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    // The application event bus.
    DC::Events::EventBus eventBus;

    // The USB watcher's report: the pings of the pass in progress stop and the
    // next passes follow at the quick pace.
    void usbStateUpdated();

private:
    void start();
    void scannerLoop();
    void runPass(int pass);
    void detectorLoop();
    void workThrough(const std::shared_ptr<ConnectionRequest>& request);
    void stopDiscovery();
    // Ends a connection for good: closes it and lets both of its ports go.
    void retire(const std::shared_ptr<MidiDevice>& connection);
    void routeQueued(const MidiInPort* port, const std::string& key, const std::vector<unsigned char>& message,
                     double timeStamp);
    // Waits on the periodic condition; false once the scanner is to stop.
    bool scannerSleep(std::chrono::milliseconds period);
    void publishDeviceList(DeviceMap devices);

    struct KnownPedals {
        std::mutex mutex;
        DeviceMap devices;
    };

    DeviceManagerSettings settings_;
    LoadingController loadingController_;

    mutable std::mutex mutex_; // data manager, device list, current device
    std::shared_ptr<DataManager> dataManager_;
    DeviceMap deviceList_;
    std::shared_ptr<KnownPedals> knownPedals_ = std::make_shared<KnownPedals>();
    DevicePtr currentDevice_;

    mutable std::mutex tablesMutex_; // connection, port and serial-number request tables
    ConnectionTable connections_;
    std::map<std::string, std::shared_ptr<MidiInPort>> inputPorts_;
    std::map<std::string, std::shared_ptr<MidiOutPort>> outputPorts_;
    std::map<std::string, std::shared_ptr<ESNRequest>> esnRequests_;

    std::mutex connectionCritSection_; // the current connection request
    std::shared_ptr<ConnectionRequest> currentRequest_;

    std::mutex enumeratorMutex_;
    std::unique_ptr<MidiIO::Input> inputEnumerator_;
    std::unique_ptr<MidiIO::Output> outputEnumerator_;

    std::mutex scannerLock_; // starting and stopping the threads
    std::shared_ptr<std::thread> scanner_;
    std::shared_ptr<std::thread> detector_;
    std::mutex periodicLock_;
    std::condition_variable periodicCondition_;
    std::mutex passLock_;
    std::mutex detectorWorkLock_;
    std::mutex taskLock_;
    std::condition_variable scannerCondition_;
    std::shared_ptr<ScanTask> scanTask_; // guarded by taskLock_

    mutable std::mutex detectorLock_;
    std::condition_variable detectorCondition_;
    std::deque<std::shared_ptr<ConnectionRequest>> detectorQueue_;

    mutable std::mutex pauseMutex_;
    int pauseCount_ = 0;

    mutable std::mutex activePortLock_;
    bool portResponse_ = false;
    std::shared_ptr<MidiOutPort> activePort_;

    std::atomic<bool> scannerRunning_{false};
    std::atomic<bool> detectorRunning_{false};
    std::atomic<unsigned> fastRescan_{0};
    std::atomic<bool> scanAbort_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> inputDisabled_{false};
    std::atomic<int> touchIndex_{0};

    const std::vector<std::string> usbDevicePortNames_;
    std::unique_ptr<USBWatcher> usbMonitor_;
    DispatchQueue inputQueue_;
};
