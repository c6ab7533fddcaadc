/*
 * Starts, names and lists threads, and gets them joined even when their last owner lets go on the
 * thread itself. A pool worker runs through ThreadFactory::start, which lists it by short name
 * until its body is destroyed; its Thread object either joins it or passes it to the joiner. At
 * shutdown, ThreadPool::stop and ProcessWideThreads::stopAll ask threads to end, while
 * joinEngineThreads only waits, so the requests have to come first. The joiner, the thread list
 * and the stop list each have their own mutex and are never destroyed.
 */
#include "Utils/ThreadPool.h"

#include "Logger.h"
#include "PlatformServices.h"
#include "Utils/DroppedException.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <set>
#include <pthread.h>

namespace {

thread_local std::string currentThreadName;

} // namespace

bool hasMainThreadHook() { return static_cast<bool>(Platform::mainThread()); }

void performOnMainThread(std::function<void()> function)
{
    if (!function)
        return;
    auto task = [function = std::move(function)] {
        DCLog("Perform on main thread\n");
        // Caught inside the task, so that an exception never reaches the event loop that runs it.
        try {
            function();
        } catch (...) {
            logDroppedException("main-thread task");
        }
    };
    // Tested and called through one local copy, so both steps see the same hook.
    const MainThreadHook hook = Platform::mainThread();
    if (hook)
        hook(std::move(task));
}

namespace DC {

namespace {

// Must fit in systemNameLimit: start lists the cut name, and joinEngineThreads counts entries
// equal to this one.
constexpr const char* joinerName = "ThreadJoiner";

struct Joiner {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::thread> pending; // guarded by mutex
    std::thread worker;              // guarded by mutex
    bool stopping = false;           // guarded by mutex

    void run()
    {
        ThreadFactory::setName(joinerName);
        for (;;) {
            std::thread next;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return stopping || !pending.empty(); });
                // The wait ended with nothing pending, so stopping is set. While threads are
                // pending the loop goes on, even during a stop.
                if (pending.empty())
                    return;
                next = std::move(pending.front());
                pending.pop_front();
            }
            // Joined without the lock, so that adopt does not block while this thread is still
            // ending.
            next.join();
        }
    }
};

// Never destroyed, so that a thread handed over late in the process's exit
// still finds it; joinAll runs at exit.
Joiner& joiner()
{
    static Joiner* const instance = [] {
        auto* created = new Joiner;
        std::atexit([] { ThreadJoiner::joinAll(); });
        return created;
    }();
    return *instance;
}

// The engine threads whose bodies have not ended, by short name. Never
// destroyed: a thread that ends during the process's exit still finds it.
struct EngineThreads {
    std::mutex mutex;
    std::condition_variable left;
    // A multiset, because several threads can share a short name, above all once names are cut.
    std::multiset<std::string> running; // guarded by mutex

    static EngineThreads& instance()
    {
        static EngineThreads* const threads = new EngineThreads;
        return *threads;
    }
    void enter(const std::string& name)
    {
        std::lock_guard lock(mutex);
        running.insert(name);
    }
    void leave(const std::string& name)
    {
        {
            std::lock_guard lock(mutex);
            // Erasing by iterator removes one entry; erasing by name would drop every thread of
            // that name.
            if (const auto it = running.find(name); it != running.end())
                running.erase(it);
        }
        left.notify_all();
    }
};

} // namespace

void ThreadJoiner::adopt(std::thread thread)
{
    if (!thread.joinable())
        return;
    auto& j = joiner();
    std::lock_guard lock(j.mutex);
    j.pending.push_back(std::move(thread));
    // While joinAll is stopping the worker no new one starts; the thread stays in pending, for the
    // old worker or for joinAll itself to join. A new worker waits in run until this lock is
    // released.
    if (!j.stopping && !j.worker.joinable())
        j.worker = ThreadFactory::start(joinerName, [&j] { j.run(); });
    j.changed.notify_one();
}

// Must not be called on a thread that was handed over, since it would then wait for itself.
void ThreadJoiner::joinAll()
{
    auto& j = joiner();
    std::thread worker;
    {
        std::lock_guard lock(j.mutex);
        j.stopping = true;
        // Moved out so that it can be joined without the lock, which the worker needs to drain the
        // queue. The empty member also lets a later adopt start a new worker.
        worker = std::move(j.worker);
        j.changed.notify_all();
    }
    // The worker joins what is pending before it ends.
    if (worker.joinable())
        worker.join();
    std::deque<std::thread> late;
    {
        std::lock_guard lock(j.mutex);
        j.stopping = false;
        // Takes threads handed over after the worker saw an empty queue; they are joined on the
        // calling thread.
        late.swap(j.pending);
    }
    for (auto& thread : late)
        thread.join();
}

void ThreadFactory::setName(const std::string& name)
{
    currentThreadName = name;
    pthread_setname_np(pthread_self(), systemName(name).c_str());
}

void ThreadFactory::setName(const std::string& name, const std::string& shortName)
{
    currentThreadName = name;
    pthread_setname_np(pthread_self(), systemName(shortName).c_str());
}

void ThreadFactory::setSystemName(std::thread& thread, const std::string& shortName)
{
    if (thread.joinable())
        pthread_setname_np(thread.native_handle(), systemName(shortName).c_str());
}

std::string ThreadFactory::getName() { return currentThreadName; }

// The body must not throw: an exception that leaves a thread's function ends the process.
std::thread ThreadFactory::start(const std::string& shortName, std::function<void()> body)
{
    const std::string name = systemName(shortName);
    auto& threads = EngineThreads::instance();
    // Listed before the thread exists, so that a waiter cannot see an empty list while it is
    // starting. If the start fails, the entry is taken out again.
    threads.enter(name);
    std::thread thread;
    try {
        thread = std::thread([&threads, name, body = std::move(body)]() mutable {
            {
                // Run and let go here, so that what the body held is gone
                // before the thread leaves the list.
                const auto own = std::move(body);
                own();
            }
            threads.leave(name);
        });
    } catch (...) {
        threads.leave(name);
        throw;
    }
    setSystemName(thread, name);
    return thread;
}

namespace {

struct StopList {
    std::mutex mutex;
    std::vector<std::function<void()>> stops; // guarded by mutex
    bool stopped = false;                     // guarded by mutex

    // Never destroyed, like the objects whose stops it keeps.
    static StopList& instance()
    {
        static StopList* const list = new StopList;
        return *list;
    }
};

} // namespace

void ProcessWideThreads::addStop(std::function<void()> stop)
{
    if (!stop)
        return;
    auto& list = StopList::instance();
    {
        std::lock_guard lock(list.mutex);
        if (!list.stopped) {
            list.stops.push_back(std::move(stop));
            return;
        }
    }
    // Reached only when stopAll has already run. Called outside the lock, so that a stop may
    // itself call addStop.
    stop();
}

void ProcessWideThreads::stopAll()
{
    auto& list = StopList::instance();
    std::vector<std::function<void()>> stops;
    {
        std::lock_guard lock(list.mutex);
        list.stopped = true;
        // The swap empties the list, so a second stopAll runs none of these stops again.
        stops.swap(list.stops);
    }
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
        (*it)();
}

std::vector<std::string> ThreadFactory::runningEngineThreads()
{
    auto& threads = EngineThreads::instance();
    std::lock_guard lock(threads.mutex);
    return {threads.running.begin(), threads.running.end()};
}

std::vector<std::string> ThreadFactory::joinEngineThreads(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto& threads = EngineThreads::instance();
    for (;;) {
        // Runs before the list's lock is taken, because ending threads need that lock to leave. If
        // only the joiner's thread is listed afterwards, the loop comes back here to join it; with
        // "pool-thread" listed too, 2 entries against 1 keep it waiting until that one leaves or
        // the deadline passes.
        ThreadJoiner::joinAll();
        std::unique_lock lock(threads.mutex);
        // A thread that lets go of an owner on its own thread hands itself to
        // the joiner, whose thread is then listed until it is joined.
        const bool onlyTheJoiner = threads.left.wait_until(
            lock, deadline, [&] { return threads.running.size() == threads.running.count(joinerName); });
        if (threads.running.empty() || !onlyTheJoiner)
            return {threads.running.begin(), threads.running.end()};
    }
}

std::string ThreadFactory::systemName(const std::string& name)
{
    if (name.size() <= systemNameLimit)
        return name;
    // name[cut] is the first byte left out. With 14 ASCII letters and a two-byte character, byte
    // 15 is a continuation byte, so the cut moves to 14 and the whole character goes.
    std::size_t cut = systemNameLimit;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

Thread::~Thread()
{
    if (!thread.joinable())
        return;
    // A thread cannot join itself. This happens when the worker's own reference, held by the
    // lambda in launch, is the last one.
    if (thread.get_id() == std::this_thread::get_id())
        ThreadJoiner::adopt(std::move(thread));
    else
        thread.join();
}

void Thread::stop() { running = false; }

bool Thread::isRunning() const { return running; }

bool Thread::waitUntilStoped(int milliseconds)
{
    std::unique_lock lock(overMutex);
    return overChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return over; });
}

void Thread::markOver()
{
    std::lock_guard lock(overMutex);
    over = true;
    overChanged.notify_all();
}

void Thread::launch(ThreadPool& pool, Function function)
{
    // shared_from_this needs an existing shared owner, so this runs after make_shared and not in
    // the constructor. The captured self keeps the object alive while the function runs.
    thread = ThreadFactory::start(name.empty() ? std::string("pool-thread") : name,
                                  [self = shared_from_this(), &pool, function = std::move(function)] {
                                      if (!self->name.empty())
                                          ThreadFactory::setName(self->name);
                                      try {
                                          function(self);
                                      } catch (...) {
                                          logDroppedException("thread " + self->name);
                                      }
                                      // Taken off the pool's list first, so that whoever sees
                                      // waitUntilStoped return true no longer finds the thread
                                      // there.
                                      pool.markFinished(self);
                                      self->markOver();
                                  });
}

ThreadPool& ThreadPool::Instance()
{
    static ThreadPool pool;
    return pool;
}

std::shared_ptr<Thread> ThreadPool::makeThread(const std::string& name, Thread::Function function)
{
    auto thread = std::make_shared<Thread>(Thread::Token{}, name);
    {
        std::lock_guard lock(mutex);
        // Listed before launch; a function that ended at once would otherwise be removed before it
        // was added, and its entry would stay.
        threads.push_back(thread);
    }
    thread->launch(*this, std::move(function));
    return thread;
}

void ThreadPool::markFinished(const std::shared_ptr<Thread>& thread)
{
    std::lock_guard lock(mutex);
    for (auto it = threads.begin(); it != threads.end(); ++it) {
        if (*it == thread) {
            threads.erase(it);
            return;
        }
    }
}

void ThreadPool::start() { std::lock_guard lock(mutex); }

void ThreadPool::stop()
{
    std::vector<std::shared_ptr<Thread>> copy;
    {
        std::lock_guard lock(mutex);
        // Workers need the pool's lock in markFinished, so the waits below use a copy, whose
        // references also keep the objects alive.
        copy = threads;
    }
    // All are asked before the first wait, so they wind down side by side; three that ignore the
    // request cost up to 1500 ms.
    for (const auto& thread : copy)
        thread->stop();
    for (const auto& thread : copy)
        thread->waitUntilStoped(stopWaitMs);
}

std::vector<std::shared_ptr<Thread>> ThreadPool::getThreads() const
{
    std::lock_guard lock(mutex);
    return threads;
}

} // namespace DC
