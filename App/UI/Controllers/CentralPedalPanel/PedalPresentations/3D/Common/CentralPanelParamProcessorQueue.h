#pragma once

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// One control's newest change: the pedal's place in the view's list and the value.
struct ParamValue {
    int pedalIndex = 0;
    std::int64_t value = 0;
    bool operator==(const ParamValue&) const = default;
};

// Keeps the newest value of each control the user moves on a 3D pedal and,
// every 50 ms, forwards only those to its callback, on a worker thread of
// its own (an engine thread), which rests while nothing is queued. A change that arrives while
// the callback runs stays for the next pass. Plain C++; enqueue from any thread.
class CentralPanelParamProcessorQueue {
public:
    using Callback = std::function<void(int pedalIndex, const std::string& id, std::int64_t value)>;

    static constexpr std::chrono::milliseconds passInterval{50};

    // Starts the worker.
    explicit CentralPanelParamProcessorQueue(std::shared_ptr<CentralPanelSleeper> sleeper = nullptr);
    // Stops the worker and waits for it: no callback runs once it returns.
    ~CentralPanelParamProcessorQueue();
    CentralPanelParamProcessorQueue(const CentralPanelParamProcessorQueue&) = delete;
    CentralPanelParamProcessorQueue& operator=(const CentralPanelParamProcessorQueue&) = delete;

    // Records the change; a later change of the same control replaces it, its pedal too.
    void enqueue(int pedalIndex, const std::string& id, std::int64_t value);
    void setCallback(Callback callback);
    // Ends the loop at the start of its next pass.
    void stopProcessing();

    // The changes not yet forwarded.
    std::map<std::string, ParamValue> pending() const;

private:
    void processQueue();
    // Takes out the entries of the pass that no enqueue replaced meanwhile.
    void removeItems(const std::map<std::string, ParamValue>& forwarded);

    std::map<std::string, ParamValue> queue;
    mutable std::mutex mutex;
    // Told of each change queued, and of the stop.
    std::condition_variable queued;
    std::atomic<bool> shouldStopProcessing{false};
    Callback paramPreocessCallback;
    std::shared_ptr<CentralPanelSleeper> sleeper_;
    std::thread worker;
};
