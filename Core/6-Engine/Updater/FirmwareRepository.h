#pragma once

#include "DispatchQueue/DispatchQueue.h"
#include "Updater/Version.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Updater {

// The one place the application asks for the newest firmware of a model. It
// answers from a cache whose entries live 5 seconds, and otherwise runs the
// server lookup on a serial queue of its own and answers from that queue's
// thread. A harvester thread drops the expired entries once, 60 seconds after
// the repository was made.
class FirmwareRepository {
public:
    struct CacheEntry {
        // Milliseconds of the repository's clock.
        std::int64_t expiresAt = 0;
        // May be empty: nothing was found.
        std::shared_ptr<Version> version;
    };
    using Callback = std::function<void(std::shared_ptr<Version>)>;
    // Milliseconds since an epoch; called from any thread.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::int64_t entryLifetimeMs = 5000;
    static constexpr std::int64_t harvestAfterMs = 60000;

    struct Options {
        // The system clock when empty.
        Clock clock;
        // Called on the harvester's thread after its sweep.
        std::function<void()> swept;
        // Sets the lookup's server from the settings.
        bool chooseServer = true;
        bool startHarvester = true;
    };

    // The process's repository, made at the first call after the engine's
    // start (or after terminate).
    static std::shared_ptr<FirmwareRepository> Instance();
    // Puts a repository of the caller's in place of the process's (tests);
    // an empty one makes the next Instance call make a new one.
    static void setInstance(std::shared_ptr<FirmwareRepository> repository);
    // The engine's terminate: stops every transfer and the current
    // repository's threads, and lets go of it.
    static void terminate();

    FirmwareRepository();
    explicit FirmwareRepository(Options options);
    virtual ~FirmwareRepository();
    FirmwareRepository(const FirmwareRepository&) = delete;
    FirmwareRepository& operator=(const FirmwareRepository&) = delete;

    // Answers with a fresh cache entry at once on the calling thread, else
    // queues a lookup whose answer comes on the queue's thread. A callback of
    // a queued lookup must not call cancel.
    virtual void getVersion(int fidpid, Callback callback);

    std::shared_ptr<CacheEntry> getCache(int fidpid);
    void addCache(int fidpid, std::shared_ptr<CacheEntry> entry);
    // Drops the next lookup to finish (its answer and its cache entry); waits
    // for a lookup in progress first.
    void cancel();
    void clearCahce();
    void startHarvester();
    void stopHarvester();

    // Points the lookup at the release server (true) or the debug server.
    void setServerChoice(bool release);

    // Wakes the harvester to read the clock again (a clock that tests step).
    void clockChanged();
    // Cache slots that hold an entry.
    std::size_t cachedEntries();

private:
    std::int64_t now() const;
    void lookUp(int fidpid, const Callback& callback);
    void harvest(std::int64_t due);

    Clock clock_;
    std::function<void()> swept_;

    std::mutex sweepMutex_;
    std::mutex harvesterWaitMutex_;
    std::mutex requestMutex_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> harvesterRunning_{true};
    std::condition_variable harvesterWake_;
    std::thread harvester_;
    std::mutex harvesterThreadMutex_;

    std::map<int, std::shared_ptr<CacheEntry>> cache_;
    std::mutex cacheMutex_;

    DispatchQueue queue_;
};

} // namespace Updater
