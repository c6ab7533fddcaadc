#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class MidiDevice;

// What one pedal's preset reading uses to take its turn.
class PresetLoadingHandler {
public:
    using Function = std::function<void(const std::shared_ptr<MidiDevice>&)>;
    // Waits for the pedal's turn, or until loading stops or the flag is set.
    using LockFunction = std::function<bool(const std::shared_ptr<MidiDevice>&, const std::atomic<bool>& withdrawn)>;

    PresetLoadingHandler(std::shared_ptr<MidiDevice> device, LockFunction lock, Function started, Function finished);

    // Waits for this pedal's turn; false once loading is stopped or the
    // pedal is withdrawn.
    bool tryLock();
    void notifyStarted();
    void notifyFinished();
    // The pedal is being let go: it leaves the loaders, a wait for its turn
    // ends now, and every later one returns false at once. Another pedal's
    // reading may hold the turn for minutes when its answers time out, and
    // the pedal's owner must not wait for that.
    void withdraw();
    bool isWithdrawn() const { return withdrawn_.load(); }
    const std::shared_ptr<MidiDevice>& device() const { return device_; }

private:
    std::shared_ptr<MidiDevice> device_;
    LockFunction lock_;
    Function started_;
    Function finished_;
    std::atomic<bool> withdrawn_{false};
};

// Lets one pedal at a time read its presets.
class PresetLoadingManager {
public:
    static PresetLoadingManager& shared();

    std::shared_ptr<PresetLoadingHandler> registerDevice(const std::shared_ptr<MidiDevice>& device);
    void setDeviceCurrent(const std::shared_ptr<MidiDevice>& device);
    void start();
    void stop();

    std::shared_ptr<MidiDevice> current() const;
    bool isRunning() const;

    // How long a pedal the user selected keeps the turn before it starts
    // loading; after that, a pedal that is loading may take it back.
    static constexpr std::chrono::milliseconds selectionClaim{5000};

    // Only tests make their own (and may shorten the claim); the application
    // uses shared().
    explicit PresetLoadingManager(std::chrono::milliseconds claim = selectionClaim) : claim_(claim) {}
    PresetLoadingManager(const PresetLoadingManager&) = delete;
    PresetLoadingManager& operator=(const PresetLoadingManager&) = delete;

private:
    void started(const std::shared_ptr<MidiDevice>& device);
    void finished(const std::shared_ptr<MidiDevice>& device);
    bool lock(const std::shared_ptr<MidiDevice>& device, const std::atomic<bool>& withdrawn);

    mutable std::mutex mainMutex_;
    std::condition_variable mainCondition_;
    std::set<std::shared_ptr<MidiDevice>> loaders_;
    std::shared_ptr<MidiDevice> current_;
    // Until when a selected pedal that has not started loading keeps the turn.
    std::chrono::steady_clock::time_point claimEnd_{};
    bool running_ = false;
    const std::chrono::milliseconds claim_;
};
