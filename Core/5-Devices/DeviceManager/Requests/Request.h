#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MidiDevice;
class Process;

// Base of the pedal requests that run on their own queue.
class Request : public std::enable_shared_from_this<Request> {
public:
    using FinishCallback = std::function<void(Request*)>;

    virtual ~Request() = default;

    virtual void runOn(std::shared_ptr<MidiDevice> connection, std::shared_ptr<Process> process);

    void onFinish(FinishCallback callback) { finishCallback = std::move(callback); }
    void addToQueue(std::vector<std::shared_ptr<Request>>& requests) { requests.push_back(shared_from_this()); }
    // Asks a running request to end at its next step; it still finishes.
    // A request that waits for the pedal stops waiting.
    virtual void stop() { running = false; }
    bool isRunning() const { return running.load(); }

protected:
    FinishCallback finishCallback;
    std::atomic<bool> running{true};
};
