#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The main-thread hop. The core never runs the function on the calling thread:
// it wraps it in a task and hands the task to the hook of the installed
// platform services (a queued call into the application's event loop). Tasks
// from one thread run in the order they were posted; an exception that escapes
// the function is dropped. While no hook is installed, the work is dropped.
using MainThreadHook = std::function<void(std::function<void()> task)>;

bool hasMainThreadHook();

void performOnMainThread(std::function<void()> function);

namespace DC {

class ThreadFactory {
public:
    // Names the calling thread. The full name is kept for the thread; the
    // operating system gets it cut to its limit.
    static void setName(const std::string& name);
    // As above, with the short form the operating system shows (top -H, a
    // debugger); `systemName` is cut to systemNameLimit bytes as well.
    static void setName(const std::string& name, const std::string& systemName);
    // Gives a thread just started its short form from the starting thread, so
    // that it never shows the name it inherited from its starter.
    static void setSystemName(std::thread& thread, const std::string& systemName);
    // The full name given to the calling thread by setName; empty when none.
    static std::string getName();

    // Starts an engine thread that runs `body`, named `systemName` from the
    // start. From this call until the body has returned and what it held is
    // let go, the thread is listed by runningEngineThreads.
    static std::thread start(const std::string& systemName, std::function<void()> body);
    // The short names of the engine threads started by `start` that still
    // run; empty once every one has ended.
    static std::vector<std::string> runningEngineThreads();
    // Waits until every engine thread has ended, joining those handed to the
    // ThreadJoiner as they come, or until `limit` has passed; returns the
    // short names of those still running then.
    static std::vector<std::string> joinEngineThreads(std::chrono::milliseconds limit);

    static constexpr std::size_t systemNameLimit = 15;
    // The name cut to systemNameLimit bytes, never inside a UTF-8 sequence.
    static std::string systemName(const std::string& name);
};

// Joins threads that their owner cannot join: an owner let go on its own
// thread (a queue destroyed by one of its tasks) hands its thread here, and
// the joiner's own thread joins it once it has ended. The joiner's thread
// starts with the first thread handed over.
class ThreadJoiner {
public:
    static void adopt(std::thread thread);
    // Joins every thread handed over so far, and the joiner's own thread.
    // The engine calls it when it stops; it also runs at process exit.
    static void joinAll();
};

// How the engine's shutdown ends the threads of the process-wide objects
// that are made on first use and kept for the whole run (the backup store,
// the analytics client, a shared store interface): each adds, when it is
// made, how its thread ends. Core::shutdown runs them once, the last added
// first; one added after that runs at once.
class ProcessWideThreads {
public:
    static void addStop(std::function<void()> stop);
    static void stopAll();
};

class ThreadPool;

// One worker of the pool; a function that wants to end on request polls
// isRunning. The last owner of a Thread joins its worker (a worker that is
// its own last owner hands itself to the ThreadJoiner).
class Thread : public std::enable_shared_from_this<Thread> {
public:
    using Function = std::function<void(std::shared_ptr<Thread>)>;

    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void stop();
    bool isRunning() const;
    // Waits at most `milliseconds` for the function to be over; true when it is.
    bool waitUntilStoped(int milliseconds);
    const std::string& getName() const { return name; }

private:
    friend class ThreadPool;
    struct Token {};

public:
    Thread(Token, std::string threadName) : name(std::move(threadName)) {}

private:
    void launch(ThreadPool& pool, Function function);
    void markOver();

    std::atomic<bool> running{true};
    std::thread thread;
    std::mutex overMutex;
    std::condition_variable overChanged;
    bool over = false; // the function has returned; guarded by overMutex
    std::string name;
};

// Process-wide registry of worker threads.
class ThreadPool {
public:
    static ThreadPool& Instance();

    ThreadPool() = default;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Starts a worker at once; it names itself `name` and runs `function`.
    std::shared_ptr<Thread> makeThread(const std::string& name, Thread::Function function);
    void markFinished(const std::shared_ptr<Thread>& thread);
    void start();
    // Asks every listed worker to stop, then waits up to stopWaitMs for each.
    void stop();

    std::vector<std::shared_ptr<Thread>> getThreads() const;

    static constexpr int stopWaitMs = 500;

private:
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Thread>> threads;
};

} // namespace DC
