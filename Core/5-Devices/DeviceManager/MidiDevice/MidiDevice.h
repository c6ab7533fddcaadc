#pragma once

#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DeviceManager/MidiComand.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "DeviceManager/MidiDevice/MidiStream.h"
#include "DeviceManager/MidiDevice/RealtimeQueue.h"
#include "DeviceManager/MidiDevice/Version.h"
#include "DispatchQueue/DispatchQueue.h"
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Updater {
struct UpdaterSetup;
}

namespace DC {

// A connection as device objects and screens see it.
struct MidiDeviceInfo {
    std::string channel;
    std::string inputPort;
    std::string outputPort;
    std::string serialNumber;
    Version version;
};

} // namespace DC

enum class MessageMode : int { Normal = 0, ReceivingStream = 1 };

// The connection to one pedal: it queues tasks, sends them one at a time on its
// output thread, matches replies on its input queue and delivers control
// changes on a thread of their own. A sender that waits for its answer anyway
// (a poll) sends it on its own thread when nothing is queued before it, and a
// poll's answer that repeats the last report of its target is matched on the
// thread that received it (the MIDI back end's, when nothing waits on the
// input router's queue): a poll at rest wakes its sender once, beside the
// back end's own threads.
class MidiDevice : public MidiLog::LogContext<MidiLog::Context::MidiDevice>,
                   public MidiPortClient,
                   public std::enable_shared_from_this<MidiDevice> {
public:
    // The fixed waits of a connection. Tests may shorten them; the application
    // keeps the defaults.
    struct Timing {
        int replyTimeoutMs = 1000;
        int portLockMs = 2000;
        int retryPauseMs = 10;
        int batchLeadMs = 20;
        int batchTailMs = 10;
    };

    MidiDevice(std::shared_ptr<MidiOutPort> output, std::shared_ptr<MidiInPort> input);
    ~MidiDevice() override;
    MidiDevice(const MidiDevice&) = delete;
    MidiDevice& operator=(const MidiDevice&) = delete;

    // Identity
    std::uint8_t channel() const override { return channel_; }
    void channel(std::uint8_t value) { channel_ = value; }
    DC::Version version() const override;
    void version(const DC::Version& value);
    int fidpid() const override { return fidpid_; }
    void setFidpid(unsigned value) { fidpid_ = static_cast<int>(value & 0xFFFF); }
    std::string serialNumber() const;
    void setSerialNumber(std::string serial);
    // 0 while connected, 1 otherwise.
    int getState() const { return disconnected_; }
    static std::shared_ptr<MidiDevice> getDeviceFromMap(const std::string& key,
                                                        const std::map<std::string, std::shared_ptr<MidiDevice>>& map);
    // The full names of the connection's threads, for the engine's logs, and
    // the short forms (at most 15 bytes) the operating system shows.
    static std::string outputThreadName(int fidpid);
    static std::string ccThreadName(int fidpid);
    static std::string outputThreadSystemName(int fidpid);
    static std::string ccThreadSystemName(int fidpid);

    void setTiming(const Timing& timing);
    Timing timing() const;
    static constexpr std::uint16_t streamThreshold = 0x6000;

    // Lifecycle. The connection holds its device object weakly (the device
    // object owns the connection) and owns its ports and its threads.
    // Starts the threads (where they are not running) and reports the
    // connection to the device object when it was not connected.
    void connect(std::shared_ptr<DC::IMidiInputDevice> device);
    void setConnection(std::shared_ptr<MidiOutPort> output, std::shared_ptr<MidiInPort> input,
                       const DC::Version& version);
    void disconnected() override;
    // Ends the threads and closes the output port.
    void close();
    // Closes the connection, takes it off both of its ports' tables and lets
    // the ports go. It stays usable: resume starts it again.
    void release();
    // Starts a released connection again on the given ports.
    void resume(std::shared_ptr<MidiOutPort> output, std::shared_ptr<MidiInPort> input, const DC::Version& version,
                std::shared_ptr<DC::IMidiInputDevice> device);
    // True while the connection's threads run.
    bool isRunning() const;

    // Queueing
    void send(std::shared_ptr<PortTask> task);
    // Runs `command` (its tries and their waits) on the calling thread, as the
    // output thread would, when nothing is queued before it and no task is on
    // the wire: true once it ran. Otherwise it does nothing and is false, and
    // the caller sends it as any other. A caller that waits for the answer
    // anyway saves the output thread's two wake-ups. No try starts after
    // `giveUpAt`, when the caller has stopped waiting.
    bool runHereIfIdle(const std::shared_ptr<MidiCommand>& command, std::chrono::steady_clock::time_point giveUpAt);
    void sendSequence(std::vector<std::shared_ptr<PortTask>> tasks);
    void flushQueue();

    // Port reservations
    void retainScanerBlock();
    void releaseScanerBlock();
    bool isExcludedFromScan() const;
    std::function<void()> reserveForLongTransition();
    void setCCTimeout(unsigned milliseconds);

    // Descriptions
    DC::MidiDeviceInfo getConnectionInfo() const;
    void fill(Updater::UpdaterSetup& setup) const;
    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    std::shared_ptr<MidiOutPort> outputPort() const;
    std::shared_ptr<MidiInPort> inputPort() const;

    // Used by the output thread
    std::shared_ptr<PortTask> processCommand(std::shared_ptr<PortTask> task, std::uint16_t timeout, bool flag);
    bool processStream(std::shared_ptr<MidiOutputStream> stream, std::uint16_t timeout);
    std::shared_ptr<PortTask> CurrentTask() const;
    void CurrentTask(std::shared_ptr<PortTask> task);

    // Receiving
    void push(std::shared_ptr<MidiCommand> command) override;
    void push(std::shared_ptr<MidiCC> change) override;
    void pushPatch(int program) override;
    void pushBank(int bank) override;
    void inputDefault(std::shared_ptr<MidiCommand> frame);
    void inputStreamMode(std::shared_ptr<MidiCommand> frame, MessageMode mode);
    void getPendedData(std::uint16_t timeout);
    MessageMode messageMode() const { return mode_; }

    // Set by a read of the pedal's list while it asks its slots one after
    // the other: the pedal's polling then holds its requests, which would
    // otherwise come between two slot requests and double their time.
    void setListBeingRead(bool reading) { listBeingRead_ = reading; }
    bool isListBeingRead() const { return listBeingRead_.load(); }
    // Set once a polling pass had every request answered on this connection
    // (the pedal's first live state is in); cleared by each connect.
    void markPolledWhole() { polledWhole_ = true; }
    bool wasPolledWhole() const { return polledWhole_.load(); }

    // The port scanner's record of when the pedal last answered: `touch`
    // marks it as seen in the scanner's pass `index`; `silentAt` runs the
    // scanner's check for pass `index` and is true once the pedal has missed
    // more than one pass after its grace passes.
    void touch(int index);
    bool silentAt(int index);
    static constexpr int gracePasses = 3;

private:
    std::shared_ptr<DC::IMidiInputDevice> inputDevice() const;
    bool hasWork();
    void runBatch(std::vector<std::shared_ptr<PortTask>>& batch);
    void runTask(const std::shared_ptr<PortTask>& task,
                 std::optional<std::chrono::steady_clock::time_point> giveUpAt = std::nullopt);
    bool runStream(const std::shared_ptr<MidiOutputStream>& stream, std::shared_ptr<MidiCommand>* stopReply);
    bool sendAndWait(const std::shared_ptr<MidiOutPort>& output, const std::shared_ptr<MidiCommand>& command);
    // Sends `frame`, the task's frame as built and checked once, and waits
    // for the answer: the answer, or null.
    std::shared_ptr<PortTask> exchange(const std::shared_ptr<PortTask>& task, const Bytes& frame);
    void wake();
    void complete(const std::shared_ptr<MidiCommand>& task, std::shared_ptr<MidiCommand> response, State state);
    // The reply matcher and the stream receiver, run with the task lock held;
    // each says whether the reply's waiter is to be woken, which the caller
    // does once it has let the task lock go.
    bool matchReply(const std::shared_ptr<MidiCommand>& frame);
    bool receiveStreamFrame(const std::shared_ptr<MidiCommand>& frame);
    void wakeReplyWaiter();
    void endBrokenStream(const std::shared_ptr<MidiCommand>& task);
    void joinWorkers();

    // Shared with one start's pair of workers. `stopped` is set when those
    // workers are taken to be joined: a connect meanwhile starts a new pair
    // with a gate of its own and cannot keep the old pair running.
    // `ownerGone` is set when the connection ends on one of them, so that
    // the thread returns without touching it again.
    struct WorkerGate {
        std::atomic<bool> stopped{false};
        std::atomic<bool> ownerGone{false};
    };
    void outputLoop(const std::shared_ptr<WorkerGate>& gate);
    void ccLoop(const std::shared_ptr<WorkerGate>& gate);
    std::shared_ptr<WorkerGate> gate_ = std::make_shared<WorkerGate>(); // guarded by lifecycleMutex_
    // Takes the task in flight out and lets it go outside the lock: it may
    // hold the last reference to this connection.
    void clearCurrentTask();

    mutable std::mutex portsMutex_;
    std::shared_ptr<MidiOutPort> output_;
    std::shared_ptr<MidiInPort> input_;
    std::atomic<bool> running_{false};
    SyncSource wake_;
    std::deque<std::shared_ptr<PortTask>> single_;
    std::deque<std::vector<std::shared_ptr<PortTask>>> batches_;
    SyncSource reply_;
    std::unique_ptr<std::thread> outputThread_;
    std::unique_ptr<std::thread> ccThread_;
    std::shared_ptr<PortTask> inFlight_;
    std::shared_ptr<MidiInputStream> inputStream_;
    std::shared_ptr<MidiOutputStream> outputStream_;
    mutable std::mutex timingMutex_;
    Timing timing_;
    std::atomic<std::uint8_t> channel_{0};
    mutable std::mutex identityMutex_;
    DC::Version version_;
    std::string serial_;
    std::mutex scanMutex_; // the scanner's touch record
    int touchIndex_ = 0;
    int graceCount_ = gracePasses;
    std::atomic<MessageMode> mode_{MessageMode::Normal};
    std::atomic<bool> listBeingRead_{false};
    std::atomic<bool> polledWhole_{false};
    // Marks a report that repeats the last one of its target.
    void markRepeatedReport(MidiCommand& frame);
    std::mutex reportsMutex_;
    std::map<std::uint8_t, Bytes> lastReports_; // by target, guarded by reportsMutex_
    std::atomic<int> disconnected_{1};
    std::atomic<int> fidpid_{0};
    mutable std::mutex deviceMutex_;
    // The device object owns its connection; the connection only hands it input.
    std::weak_ptr<DC::IMidiInputDevice> inputDevice_;
    RealtimeQueue ccQueue_;
    std::condition_variable ccCondition_;
    std::mutex ccMutex_;
    std::mutex sendLock_;
    mutable std::recursive_mutex taskLock_;
    // Held by whoever has tasks on the wire: the output thread from taking a
    // task or batch until it is done with it, or a caller of runHereIfIdle.
    std::mutex wire_;
    std::atomic<std::thread::id> wireHolder_{}; // the thread that holds wire_, if any
    mutable std::mutex lifecycleMutex_;         // the threads and the input queue
    // Started by connect, ended by close; a post holds its own reference.
    std::shared_ptr<DispatchQueue> inputQueue_;
    // The frames posted to the input queue and not yet handled or dropped.
    std::atomic<int> inputQueued_{0};
    // Matches a repeated report that answers the request in flight, if that
    // request allows it, on the calling thread: true when it did.
    bool matchRepeatedReportHere(const std::shared_ptr<MidiCommand>& frame);
};
