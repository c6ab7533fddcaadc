#pragma once

// Every wait of the updater in one record. The application always runs the
// values below; a test installs shorter ones for its lifetime.

#include <chrono>
#include <functional>

namespace Updater {

struct Timing {
    using ms = std::chrono::milliseconds;

    // The scanner's wait for the reply to one query.
    ms replyWait{1000};
    // The scanner's pause between rounds, and findDeviceByESN's between attempts.
    ms roundPause{300};
    // doScan's poll while a bus reset is under way, and between its passes.
    ms scanPoll{150};
    int findAttempts = 65;
    // A connection's wait for any reply after a send.
    ms connectionReplyWait{6000};
    // The wait for an output port's lock.
    ms portLock{400};

    // The USB DFU download: the pause before each new device search, the wait
    // for a detached device to come back in DFU mode, and the pause between
    // manifestation polls. The poll time-outs the device asks for go through
    // sleep as they are.
    ms dfuSearchWait{100};
    ms dfuDetachDelay{5000};
    ms dfuManifestPoll{1000};

    // The update flows' fixed waits (between messages, around loader
    // switches, after restarts) run for their length times this factor.
    double waitScale = 1.0;
    // Told every fixed wait of the update flows, with the length asked for,
    // before it runs.
    std::function<void(ms asked)> waitObserver{};

    // The record in force.
    static Timing current();
    // One fixed wait of the update flows, as the record in force runs it.
    static void sleep(ms asked);
};

// Installs a record for its lifetime, then puts back the one it replaced.
class ScopedTiming {
public:
    explicit ScopedTiming(Timing timing);
    ~ScopedTiming();
    ScopedTiming(const ScopedTiming&) = delete;
    ScopedTiming& operator=(const ScopedTiming&) = delete;

private:
    Timing previous_;
};

} // namespace Updater
