#pragma once

#include "DeviceManager/Discovery/ConnectionRequest.h"
#include "MidiLogger/MidiLogger.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ESNRequest;

// The pedal detector: on a thread of its own it takes the identity replies of
// one ping after another, asks each pedal of the maker's families for its
// serial number (a few tries, each with its time-out), and hands every pedal
// that answered to its hook. It holds its queue, the serial-number requests
// in progress and its thread; it never calls its hook while holding a lock of
// its own.
class PedalDetector : public MidiLog::LogContext<MidiLog::Context::DeviceManager> {
public:
    struct Settings {
        std::chrono::milliseconds startDelay{1000};
        int esnTimeoutMs = 500;
        int esnTries = 3;
    };
    using Found = std::function<void(const ConnectionEntry& entry, const std::string& serial)>;

    static constexpr const char* threadName = "DeviceManager::deviceDetector";
    // The short form the operating system shows (at most 15 bytes).
    static constexpr const char* threadSystemName = "devmgr-detector";

    PedalDetector(Settings settings, Found found);
    ~PedalDetector() override;
    PedalDetector(const PedalDetector&) = delete;
    PedalDetector& operator=(const PedalDetector&) = delete;

    // The detector thread; stop returns once it has ended.
    void start();
    void stop();
    bool isRunning() const { return running_.load(); }

    // Queues the replies of one ping. A newer ping of a port takes the place
    // of one still waiting, so that the queue never outgrows the ports.
    void queue(const std::shared_ptr<ConnectionRequest>& request);
    // Drops the waiting replies of pings on these ports (they are gone).
    void forget(const std::vector<std::shared_ptr<MidiPort>>& ports);
    std::size_t queueLength() const;
    // Waits until no replies wait and none are being worked through; false
    // on the time-out.
    bool waitUntilIdle(std::chrono::milliseconds limit) const;
    // A serial-number reply on the port: it answers the request in progress there.
    void serialReply(const std::shared_ptr<MidiInPort>& port, const std::string& serial);
    // Forgets the requests in progress (they time out unanswered).
    void clearRequests();

private:
    void loop();
    void workThrough(const std::shared_ptr<ConnectionRequest>& request);

    const Settings settings_;
    const Found found_;

    std::mutex threadMutex_; // starting and stopping the thread
    std::thread thread_;

    mutable std::mutex queueMutex_; // the queue
    std::condition_variable queueCondition_;
    mutable std::condition_variable idleCondition_;
    std::deque<std::shared_ptr<ConnectionRequest>> queue_;
    std::shared_ptr<ConnectionRequest> working_; // taken from the queue, being worked through

    mutable std::mutex requestsMutex_; // the serial-number requests in progress
    std::map<std::string, std::shared_ptr<ESNRequest>> requests_;

    std::atomic<bool> running_{false};
};
