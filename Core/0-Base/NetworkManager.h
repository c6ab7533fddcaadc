#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

// Network state of the running engine: the flag that firmware downloads consult
// when they stop waiting, and the registry of those waits.
//
// A download registers the condition variable and mutex it waits on, waits
// with a predicate that also looks at `running`, and removes the registration
// afterwards. Call registerCV and removeCV without holding the registered mutex:
// `stop` locks each registered mutex to wake its waiter.
class NetworkManager {
public:
    struct CV {
        std::condition_variable* condition = nullptr;
        std::mutex* mutex = nullptr;
    };

    NetworkManager() = default;
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    void start();

    // The engine's network state (empty while the engine has none). The
    // engine object, which keeps it, installs the source once, when it is
    // made; before that there is none.
    using EngineSource = std::shared_ptr<NetworkManager> (*)();
    static void setEngineSource(EngineSource source);
    static std::shared_ptr<NetworkManager> engine();

    // Clears `running` and wakes every registered wait.
    void stop();

    // Returns the id of the registration: 0, 1, 2, ... never reused.
    int registerCV(std::condition_variable* condition, std::mutex* mutex);
    // Nothing happens for an id that is not registered.
    void removeCV(int id);

private:
    int nextId = 0;
    std::map<int, CV> waits;

public:
    // Read directly by the downloads.
    std::atomic<bool> running{true};

private:
    std::mutex mutex_;
};
