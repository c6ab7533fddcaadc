#pragma once

// The firmware updater's own search for the maker's devices. Round after
// round its thread lists the MIDI ports, sends the identity request on every
// output port, pairs the input port on which a device answers with that
// output port into a connection, reads the device's serial number (or makes a
// proxy one from the port names), its DSP version and, in the bootloader, its
// version, and keeps one record per device by serial number.

#include "Connection.h"
#include "DeviceInfo.h"
#include "Ports.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Updater {

// The kind of reply the scan thread waits for.
enum class ResponseType {
    ESN = 0,
    OldESN = 1, // the serial number of a device whose firmware answers late: never signalled
    Identity = 2,
    None = 3,
    DSP = 4,
    Recovery = 5,
};

// One device answering on an input port. Its fields are written under the
// lock of the port's record list.
struct MidiPortData {
    explicit MidiPortData(std::shared_ptr<MidiPortIn> in) : inPort(std::move(in)) {}

    int fidpid() const { return family * 256 + product; }
    // The firmware of a Kavrinth-platform model is old enough to answer its
    // serial-number request late.
    bool isOldESN() const;

    std::shared_ptr<DeviceInfo> device;
    std::shared_ptr<MidiConnection> connection;
    std::shared_ptr<MidiPortIn> inPort;
    std::shared_ptr<MidiPortOut> outPort;
    // 0: no identity reply taken yet.
    std::uint8_t family = 0;
    std::uint8_t product = 0;
    DC::DeviceType type = DC::None;
    std::vector<std::uint8_t> esn;
    char versionMajor = 0;
    char versionMinorTens = 0;
    char versionMinorUnits = 0;
    bool isBeta = false;
    // The scan round of the identity reply; -1 before it.
    int round = -1;
};

// Sets the device's identity and versions from the record and links the record to it.
void initalizeDevice(const std::shared_ptr<DeviceInfo>& device, MidiPortData& record, const std::string& serial);
// Keeps the first record of every serial number and, of the records without
// one, those whose identity reply came in round `round`, still waiting for
// their serial number; the others go.
void removeDuplicateDevices(PortRecordList& list, int round);
std::uint32_t ELFHash(const std::string& text);

class DeviceScanner {
public:
    // The application's scanner, stopped with the engine's process-wide threads.
    static DeviceScanner& Instance();

    // Ports are made on the MIDI back end installed while the thread runs.
    DeviceScanner();
    ~DeviceScanner();
    DeviceScanner(const DeviceScanner&) = delete;
    DeviceScanner& operator=(const DeviceScanner&) = delete;

    void startDemon();
    // Ends the thread after its current round; a paused scanner is resumed first.
    void killDemon();
    // Ends the thread, then closes every port and list client and drops every
    // device record: nothing of the scanner stays on the MIDI service.
    void release();
    // From any thread: the thread stops at the start of its next round, and
    // the call returns once it has, so that no round runs beside the caller.
    // It returns at once when the thread is not running or calls it itself.
    void pause();
    void resume();
    // Drops every port, connection and device and starts afresh; returns with
    // the scanner resumed.
    void reset();

    // The online devices with a serial number, by serial number. Waits while a
    // bus reset has not been followed by a round without changes, unless the
    // scanner is paused or stopped.
    std::vector<std::shared_ptr<DeviceInfo>> doScan(int passes);
    // True while the record is the one listed under its serial number, online
    // and with its connection: a bus reset drops every record.
    bool isListed(const std::shared_ptr<DeviceInfo>& device) const;
    // Empty when the serial number has not shown up after the attempts.
    std::shared_ptr<DeviceInfo> findDeviceByESN(const std::vector<std::uint8_t>& esn);
    // Reads the version of a device running its bootloader.
    void getUserVersion(const std::shared_ptr<DeviceInfo>& device);

    void responseReceived(ResponseType kind);
    ResponseType getWaitType() const;

    bool isValidConnection(DC::DeviceType type, const std::string& portName) const;
    std::string generateProxyESN(const MidiPortData& record) const;

    // The input handler of every input port the scanner opens.
    void connectionValidationCallback(double deltaTime, const std::vector<std::uint8_t>& message,
                                      const std::shared_ptr<PortRecords>& list);

    // ---- what the scanner did, for diagnostics and tests ----
    int rounds() const;
    // True once `count` more rounds have ended, waiting up to `limit`.
    bool waitForRounds(int count, std::chrono::milliseconds limit);
    // True once the thread sits at its pause point, waiting up to `limit`.
    bool waitUntilHeld(std::chrono::milliseconds limit);
    // True once the record under the serial-number text answers `wanted`,
    // waiting up to `limit`. The record is tested again at every change of
    // the records and at the end of every round.
    bool waitForDevice(const std::string& serial, const std::function<bool(const DeviceInfo&)>& wanted,
                       std::chrono::milliseconds limit);
    int busResets() const;
    // A copy of the device record under the serial-number text, made under the devices lock.
    std::optional<DeviceInfo> deviceCopy(const std::string& serial) const;
    // The number of records of an input port's list (0 for an unknown port).
    std::size_t recordCount(const std::string& inPortName) const;
    // Called on the scan thread after every wait for a reply, with its kind and outcome.
    using WaitObserver = std::function<void(ResponseType kind, bool arrived)>;
    void setWaitObserver(WaitObserver observer);

private:
    void run();
    bool waitWhilePaused();
    // Makes the two clients that list the ports, each one the service has not
    // given yet: a loaded JACK server refuses clients for a while, and the
    // next round asks again.
    void makeListClients();
    void outputStep();
    void inputStep();
    void queryStep();
    void queryRecords(const std::shared_ptr<MidiPortOut>& port, const std::shared_ptr<PortRecords>& list);
    void offlineStep();
    // With the scan lock held: drops every device and port.
    void dropEverything(bool busReset);
    bool hasLostKavrinthDevice() const;
    // Wakes waitForDevice; called with no lock of the devices held.
    void noteDevicesChanged();
    // Sends on the port and waits for the kind; false without a wait when the send fails (`sent` false).
    bool query(const std::shared_ptr<MidiPortOut>& port, const std::vector<std::uint8_t>& message, ResponseType kind,
               bool& sent);
    std::shared_ptr<MidiConnection> firstConnection(const std::shared_ptr<PortRecords>& list);
    std::shared_ptr<DeviceInfo> firstDevice(const std::shared_ptr<PortRecords>& list);
    void esnReply(const std::vector<std::uint8_t>& message, const std::shared_ptr<PortRecords>& list);
    void identityReply(const std::vector<std::uint8_t>& message, const std::shared_ptr<PortRecords>& list);
    std::shared_ptr<MidiPortOut> currentOut() const;
    void setCurrentOut(std::shared_ptr<MidiPortOut> port);

    // Guards the ports, the record lists and the querying of output ports.
    std::mutex scanMutex_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::unique_ptr<MidiIO::Port> inputList_;
    std::unique_ptr<MidiIO::Port> outputList_;
    std::map<std::string, std::shared_ptr<MidiPortIn>> inPorts_;
    std::map<std::string, std::shared_ptr<MidiPortOut>> outPorts_;
    std::map<std::string, std::shared_ptr<MidiPortData>> portRecords_;
    std::map<std::string, std::shared_ptr<PortRecords>> lists_;
    mutable std::mutex listsMutex_; // guards lists_ for recordCount

    mutable std::mutex currentOutMutex_;
    std::shared_ptr<MidiPortOut> currentOut_;

    mutable std::mutex waitMutex_;
    std::condition_variable waitCondition_;
    bool responseArrived_ = false;
    ResponseType awaitedResponse_ = ResponseType::None;
    WaitObserver waitObserver_;

    mutable std::mutex pauseMutex_;
    std::condition_variable pauseCondition_;
    bool paused_ = false;
    bool held_ = false;

    mutable std::mutex devicesMutex_;
    std::map<std::string, std::shared_ptr<DeviceInfo>> devices_;
    bool isBusOnReset_ = false;

    mutable std::mutex roundsMutex_;
    std::condition_variable roundsCondition_;
    std::atomic<int> round_{0};
    int busResets_ = 0;
    std::uint64_t deviceChanges_ = 0;

    const std::vector<std::uint8_t> identityRequest_{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    const std::map<DC::DeviceType, std::string> portNamePatterns_;
};

} // namespace Updater
