#pragma once

#include "DeviceManager/Discovery/ConnectionRequest.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "MidiLogger/MidiLogger.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace MidiIO {
class Input;
class Output;
} // namespace MidiIO

// The port scanner: it lists the MIDI service's ports pass after pass on a
// thread of its own, opens the new ones, pings each output port, collects the
// identity replies of one ping at a time, and lets go of ports that are gone.
// It holds the port tables, the ping in progress, the scan task and its
// thread; what a pass finds goes out through its hooks, which it never calls
// while holding a lock of its own.
class PortScanner : public MidiLog::LogContext<MidiLog::Context::DeviceManager> {
public:
    struct Settings {
        std::chrono::milliseconds scanPeriod{5000};
        std::chrono::milliseconds startDelay{2000};
        std::chrono::milliseconds interfaceReplyWait{300};
        std::chrono::milliseconds fastPassWait{500};
        std::chrono::milliseconds fastPassPause{100};
        std::chrono::milliseconds replyWait{100};
        unsigned fastPassCount = 8;
        // Lower-case parts of the names of pedals' own USB ports.
        std::vector<std::string> usbPortNames;
    };

    struct Hooks {
        // At the start of each pass, with the pass's touch index.
        std::function<void(int touch)> touchCheck;
        // The replies to one ping, for the detector.
        std::function<void(const std::shared_ptr<ConnectionRequest>& request)> requestReady;
        // Ports the service no longer lists, already taken off the tables.
        std::function<void(const std::vector<std::shared_ptr<MidiPort>>& ports)> portsVanished;
        // Where the input of the ports it opens goes.
        std::weak_ptr<MidiInputSink> input;
    };

    static constexpr const char* threadName = "DeviceManager::portscanner";
    // The short form the operating system shows (at most 15 bytes).
    static constexpr const char* threadSystemName = "devmgr-scanner";

    PortScanner(Settings settings, Hooks hooks);
    ~PortScanner() override;
    PortScanner(const PortScanner&) = delete;
    PortScanner& operator=(const PortScanner&) = delete;

    // The port lists of the installed MIDI back end; none when there is none.
    void openService();
    void closeService();
    // Hands over the port lists, for their clients to close elsewhere; a
    // pass after this makes new ones.
    std::vector<std::unique_ptr<MidiIO::Port>> takeService();

    // The scanner thread; stop returns once it has ended.
    void start();
    void stop();
    bool isRunning() const { return running_.load(); }

    // The scan task: repeating passes, one pass, or none.
    void startScan();
    void scanOnce();
    void stopScan();

    // The pings of the pass in progress stop and the next passes follow at
    // the quick pace.
    void usbStateUpdated();

    int touchIndex() const { return touchIndex_.load(); }

    // How far the scanner has come: the passes finished since it was made,
    // and how long it waits after the last of them (zero: no pass follows
    // until one is asked for).
    struct Progress {
        int passesFinished = 0;
        std::chrono::milliseconds nextWait{0};
    };
    Progress progress() const;
    // Waits until `passes` passes have finished in all; none on the time-out.
    std::optional<Progress> waitForPasses(int passes, std::chrono::milliseconds limit) const;
    bool isUSBDevicePort(const std::string& name) const;

    // ---- port tables
    std::shared_ptr<MidiPort> getPort(int direction, const PortAddress& address) const;
    std::shared_ptr<MidiInPort> listedInput(const std::string& key) const;
    std::map<std::string, std::shared_ptr<MidiInPort>> inputPorts() const;
    // Empties both tables; returns what they held.
    std::vector<std::shared_ptr<MidiPort>> takePorts();
    std::size_t inputCount() const;
    std::size_t outputCount() const;

    // An identity reply: it joins the ping in progress, if any.
    void identityReply(const std::shared_ptr<MidiInPort>& port, const MidiParser::IdentityResponse& reply);

    // ---- active port
    bool waitPortResponse(const std::shared_ptr<MidiOutPort>& port);
    void setActivePort(std::shared_ptr<MidiOutPort> port);
    std::shared_ptr<MidiOutPort> getActivePort() const;

private:
    void loop();
    void runPass(int pass);
    // Makes the port lists that are missing; under serviceMutex_.
    void openMissingLists();
    // The identity the list gives the port at `index` (0: inputs, 1: outputs).
    std::string listedIdentity(int direction, unsigned index);
    // Lets go of the ports listed again under their names but as other ports.
    void dropReturnedPorts(unsigned inputCount, unsigned outputCount);
    static std::string inputKey(const std::string& key) { return "in " + key; }
    static std::string outputKey(const std::string& key) { return "out " + key; }
    // Waits on the pace condition; false once the scanner is to stop.
    bool pause(std::chrono::milliseconds period);

    const Settings settings_;
    const Hooks hooks_;

    std::mutex serviceMutex_; // the service's port lists
    std::unique_ptr<MidiIO::Port> inputList_;
    std::unique_ptr<MidiIO::Port> outputList_;

    mutable std::mutex tablesMutex_; // the port tables
    std::map<std::string, std::shared_ptr<MidiInPort>> inputPorts_;
    std::map<std::string, std::shared_ptr<MidiOutPort>> outputPorts_;
    // The identity each open port had when it was opened, by direction and key
    // (MidiIO::Port::getPortIdentity).
    std::map<std::string, std::string> identities_;

    std::mutex requestMutex_; // the ping in progress
    std::shared_ptr<ConnectionRequest> currentRequest_;

    std::mutex threadMutex_; // starting and stopping the thread
    std::thread thread_;
    std::mutex paceMutex_;
    std::condition_variable paceCondition_;
    std::mutex taskMutex_;
    std::condition_variable taskCondition_;
    bool hasTask_ = false; // guarded by taskMutex_
    bool repeatTask_ = false;

    mutable std::mutex activePortMutex_;
    std::shared_ptr<MidiOutPort> activePort_;

    mutable std::mutex progressMutex_;
    mutable std::condition_variable progressCondition_;
    Progress progress_; // guarded by progressMutex_

    std::atomic<bool> running_{false};
    std::atomic<unsigned> fastRescan_{0};
    std::atomic<bool> scanAbort_{false};
    std::atomic<int> touchIndex_{0};
};
