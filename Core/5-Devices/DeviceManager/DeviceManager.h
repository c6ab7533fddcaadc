#pragma once

#include "Registry/DeviceType.h"
#include "DeviceManager/Device/DeviceHost.h"
#include "DeviceManager/Discovery/ConnectionRequest.h"
#include "DeviceManager/Discovery/DeviceList.h"
#include "DeviceManager/Discovery/LoadingController.h"
#include "EventCenter/EventBus.h"
#include "MidiLogger/MidiLogger.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class DataManager;
class MidiDevice;
class MidiInputRouter;
class PedalDetector;
class PortScanner;
class Preset;
class USBWatcher;
enum class Source : std::int32_t;

namespace DC {
class BaseDevice;
class Pedal;
} // namespace DC

struct DeviceManagerSettings {
    // Makes the pedal object of a new connection and hands it the manager it
    // reports to (the third argument; DeviceFactory does so).
    using Factory = std::function<std::shared_ptr<DC::BaseDevice>(std::shared_ptr<MidiDevice>, std::shared_ptr<Process>,
                                                                  std::weak_ptr<DC::DeviceHost>)>;

    std::chrono::milliseconds scanPeriod{5000};
    std::chrono::milliseconds replyWait{100};
    std::map<std::uint16_t, Factory> supportedDevices;
    // The manager the pedals this one makes report to: the bus they publish
    // on and the chosen pedal they follow. Unset, the manager itself; the
    // debug console's manager hands its pedals the engine's.
    std::optional<std::weak_ptr<DC::DeviceHost>> pedalsHost;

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

// Owner of every pedal the engine knows during a run, behind one facade over
// four rooms:
//   - the device list (DeviceList): the listed device objects, the current
//     device and the connection of each found pedal;
//   - the port scanner (PortScanner): the port tables, the ping in progress and
//     the scanner thread;
//   - the pedal detector (PedalDetector): the identity replies waiting for
//     their serial-number requests, those requests and the detector thread;
//   - the MIDI input router (MidiInputRouter): the input queue and its switch.
// Each room holds its own state under its own lock. The rooms reach one
// another only through the facade's hooks, and no room calls out (into another
// room, the event bus, a device object or a connection's own operations)
// while holding a lock of its own.
//
// Lock order: the facade's pause lock (pauseMutex_), taken by pause and resume
// only, comes first; then at most one room lock at a time; then the locks of a
// single port, connection, request or device object; the event bus and the
// loggers last. A room lock is never held while another room's lock, or the
// pause lock, is taken. The bus's catch-ups read the device list on the bus's
// queue under the bus's catch-up lock, which is taken after no other lock.
//
// Ownership: the facade owns the rooms, the event bus and the USB watcher. A
// device object owns its connection; the device list holds both; a connection
// owns its ports and its threads; ports hold their connections weakly, a
// connection holds its device object weakly; ports hold the input router
// weakly; a device object holds the manager it reports to weakly. A connection whose ports vanish ends its threads and
// lets its ports go; it keeps its place under its pedal's serial number and is started again when the pedal comes back.
//
// Its input queue, input switch, touch counter and USB watcher are its own:
// other instances (the debug console's) neither share nor stop them.
class DeviceManager : public MidiLog::LogContext<MidiLog::Context::DeviceManager>,
                      public DC::DeviceHost,
                      public std::enable_shared_from_this<DeviceManager> {
public:
    using DevicePtr = std::shared_ptr<DC::BaseDevice>;
    using DeviceMap = std::map<std::string, DevicePtr>;
    using ConnectionTable = std::map<std::string, std::shared_ptr<MidiDevice>>;

    // A manager is made only through create: its threads start once it is
    // shared, so the pedals they make can be handed the manager as their host.
    class Made {
        friend class DeviceManager;
        Made() = default;
    };
    // Default settings, a USB watcher of its own, discovery started; the
    // pedals it makes report to it.
    static std::shared_ptr<DeviceManager> create();
    // The same, the pedals it makes handed `pedalsHost` instead.
    static std::shared_ptr<DeviceManager> create(std::weak_ptr<DC::DeviceHost> pedalsHost);
    // The given settings, no USB watcher, discovery started.
    static std::shared_ptr<DeviceManager> create(DeviceManagerSettings settings);

    // Builds the rooms and starts nothing; create starts them.
    DeviceManager(Made, DeviceManagerSettings settings, bool watchUsb);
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

    // ---- the pedals as the screens reach them ----
    // The same as the calls above, each pedal as its public face.
    std::vector<std::shared_ptr<DC::Pedal>> pedals() const;
    std::shared_ptr<DC::Pedal> currentPedal() const;
    std::shared_ptr<DC::Pedal> pedal(const std::string& key) const;
    std::shared_ptr<DC::Pedal> pedalOfType(DC::DeviceType type) const;
    std::shared_ptr<DC::Pedal> pedalForPreset(const std::shared_ptr<Preset>& preset, Source source) const;
    void setCurrentPedal(const std::shared_ptr<DC::Pedal>& pedal);
    // The preset becomes the live state of the pedal it belongs to.
    void setPresetToCurrentPedal(const std::shared_ptr<Preset>& preset, Source source);
    void addPedalToList(const std::string& key, const std::shared_ptr<DC::Pedal>& pedal);
    void removePedalFromList(const std::shared_ptr<DC::Pedal>& pedal, const std::shared_ptr<DC::Pedal>& next);

    // ---- presets ----
    DevicePtr getDeviceForPreset(const std::shared_ptr<Preset>& preset, Source source) const;
    void setPresetToCurrentState(const std::shared_ptr<Preset>& preset, Source source, const DevicePtr& device);

    // ---- pause and resume ----
    void pauseScaner();
    void resumeScaner();
    int pauseCount() const;
    // The pedal of this serial number becomes the current one when it is next
    // listed (a pedal the firmware updater just updated, found again after
    // the resume); the next pause forgets it.
    void preferAsCurrent(const std::string& serial);

    // ---- discovery ----
    bool startScanerWorker();
    void startScaner();
    void startDeviceDetector();
    void startScan();
    void scanOnce();
    void stopScan();
    bool isScaning() const;
    void stopScanerWorker() {}
    bool isUSBDevicePort(const std::string& name) const;
    std::shared_ptr<MidiPort> getPort(int direction, const PortAddress& address) const;
    bool waitPortResponse(const std::shared_ptr<MidiOutPort>& port);
    void setActivePort(std::shared_ptr<MidiOutPort> port);
    std::shared_ptr<MidiOutPort> getActivePort() const;
    void portResponse(const ConnectionEntry& entry, const std::string& serial);
    int touchIndex() const;

    // ---- moments of discovery, for whoever must wait for them (tests)
    // The scanner passes finished since this instance was made.
    int scanPassesFinished() const;
    // Waits until the scanner has finished `passes` passes in all; how long
    // it then waits for the next one (zero: none follows unasked), none on
    // the time-out.
    std::optional<std::chrono::milliseconds> waitForScanPasses(int passes, std::chrono::milliseconds limit) const;
    // Waits until the detector has no identity replies left to work through.
    bool waitForDetectorIdle(std::chrono::milliseconds limit) const;
    // Waits until the input received before the call has been handed on.
    bool waitForInputHandled(std::chrono::milliseconds limit);

    // ---- input ----
    // Hands one message from a listed input port on, as the input queue does.
    void processInput(double timeStamp, const std::vector<unsigned char>& message,
                      const std::shared_ptr<MidiInPort>& port);
    bool isInputDisabled() const;

    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    // The application event bus.
    DC::Events::EventBus eventBus;

    // ---- what the pedals ask of it (DeviceHost) ----
    DC::Events::EventBus& bus() override { return eventBus; }
    DevicePtr currentDevice() const override { return getCurrentDevice(); }

    // The engine's device manager (empty while the engine has none). The
    // engine object, which keeps it, installs the source once, when it is
    // made; before that there is none.
    using EngineSource = std::shared_ptr<DeviceManager> (*)();
    static void setEngineSource(EngineSource source);
    static std::shared_ptr<DeviceManager> engine();

    // The USB watcher's report: the pings of the pass in progress stop and the
    // next passes follow at the quick pace.
    void usbStateUpdated();

private:
    static std::shared_ptr<DeviceManager> started(std::unique_ptr<DeviceManager> made);
    void start();
    void stopDiscovery();
    // The scanner's touch check at the start of a pass.
    void touchCheck(int touch);
    // Ports the scanner no longer finds: the connections on them end.
    void portsVanished(const std::vector<std::shared_ptr<MidiPort>>& ports);
    // Ends a connection's threads and lets both of its ports go; the
    // connection itself stays with its device object.
    void retire(const std::shared_ptr<MidiDevice>& connection);
    void publishDeviceList(DeviceMap devices);
    // What the bus tells an observer that registers after pushes of the
    // device events went out.
    void setCatchUps();

    struct KnownPedals {
        std::mutex mutex;
        DeviceMap devices;
    };

    const DeviceManagerSettings settings_;
    const bool watchUsb_;
    LoadingController loadingController_;

    DeviceList list_;
    mutable std::mutex dataManagerMutex_;
    std::shared_ptr<DataManager> dataManager_;
    std::shared_ptr<KnownPedals> knownPedals_ = std::make_shared<KnownPedals>();

    std::shared_ptr<MidiInputRouter> router_;
    std::unique_ptr<PedalDetector> detector_;
    std::unique_ptr<PortScanner> scanner_;

    mutable std::mutex pauseMutex_;
    int pauseCount_ = 0;
    mutable std::mutex preferredMutex_;
    std::string preferredCurrent_; // guarded by preferredMutex_

    std::atomic<bool> terminated_{false};
    // Closes the ports terminate took, beside the rest of the shutdown;
    // ended by the destructor.
    std::thread portCloser_;
    std::unique_ptr<USBWatcher> usbMonitor_;
};
