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
    // The programming loop's attempts at one message, and its pause after
    // each that was not taken. A device that answered none of one message's
    // attempts, (connectionReplyWait + retryPause) * messageAttempts in all,
    // is taken for gone.
    int messageAttempts = 25;
    ms retryPause{25};
    // The programmer's attempts at one firmware file, and, for the compact
    // pedals of family 0x17, its runs of the programming loop within each.
    int fileAttempts = 3;
    int family17Runs = 3;
    // The wait for an output port's lock.
    ms portLock{400};

    // The USB DFU download: the pause before each new device search, the wait
    // for a detached device to come back in DFU mode, and the pause between
    // manifestation polls. The poll time-outs the device asks for go through
    // sleep as they are.
    ms dfuSearchWait{100};
    ms dfuDetachDelay{5000};
    ms dfuManifestPoll{1000};
    // The attempts at the whole DFU download.
    int dfuAttempts = 3;

    // The Kavrinth bootloader's reply limits (ms), pauses and counts, which
    // the JQ flow shares for its acknowledged writes.
    struct Kavrinth {
        int identify = 3000;     // the identity reply
        int bootcodeCheck = 400; // the boot code's answer to the bank request
        int bankInfo = 500;      // each bank's information
        int enablePoll = 300;    // each poll for the enable reply
        int restart = 2000;      // any reply after the restart request
        int exitBoot = 4000;     // the application's identity after the restart
        int productCheck = 400;
        int activate = 1000;    // each step of a bank switch
        int write = 2000;       // a firmware message's acknowledgement
        int jqCodeWrite = 5000; // bootloader, tables and UI code messages
        int jqUserWrite = 1000; // user code and root file system messages
        int jqIrWrite = 5000;   // impulse-response messages
        int enablePolls = 40;
        int attempts = 3; // per message
        int lookups = 5;  // of the device by its serial number
        // Fixed waits, run through Timing::sleep.
        ms afterPrivateReset{50};
        ms betweenPolls{20};
        ms jqRetryPause{5};
        ms jqAfterFile{500};
        ms jqAfterIrFile{10};
        ms jqAfterCodePhase{1000}; // bootloader, tables, user code
        ms jqAfterUiCode{5000};
        ms jqAfterReset{5000};
        // After that wait, how long a JQ that has not shown its ports again
        // since its restart, or has not been found on them, is waited for.
        ms jqReturn{30000};
    } kavrinth;

    // The view model's look-ups of a device coming back after its boot-code
    // step, and the pause after each that did not find it.
    int deviceReturnAttempts = 20;
    ms deviceReturnPause{1000};
    // The look-ups of a device to hold for a flow: a bus reset in the scan
    // round under way drops the record read, which the next round lists afresh.
    int holdLookups = 3;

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
    // The same wait, looking at `stop` every `poll` (not scaled): it ends
    // early, returning true, once `stop` holds; false when it ran its length.
    static bool sleepUnless(ms asked, const std::function<bool()>& stop, ms poll);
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
