/*
 * Runs named functions on detached threads that a pool lists until they finish, and hands tasks to
 * an installable main-thread hook. The worker holds its thread's runLock for the whole run, so
 * waiting for a thread means trying to take that lock. Stopping is cooperative: the running flag
 * is cleared, and the function has to notice it and return.
 */
#include "Utils/ThreadPool.h"

#include "Logger.h"

#include <chrono>
#include <future>
#include <pthread.h>

namespace {

std::mutex hookMutex;
MainThreadHook& mainThreadHook()
{
    static MainThreadHook hook;
    return hook;
}

thread_local std::string currentThreadName;

} // namespace

void setMainThreadHook(MainThreadHook hook)
{
    std::lock_guard lock(hookMutex);
    mainThreadHook() = std::move(hook);
}

bool hasMainThreadHook()
{
    std::lock_guard lock(hookMutex);
    return static_cast<bool>(mainThreadHook());
}

void performOnMainThread(std::function<void()> function)
{
    if (!function)
        return;
    auto task = [function = std::move(function)] {
        DCLog("Perform on main thread\n");
        try {
            function();
        } catch (...) {
        }
    };
    // Copied out so the hook runs with hookMutex free; a hook that runs the task at once would
    // otherwise deadlock if the task came back here.
    MainThreadHook hook;
    {
        std::lock_guard lock(hookMutex);
        hook = mainThreadHook();
    }
    if (hook)
        hook(std::move(task));
}

namespace DC {

void ThreadFactory::setName(const std::string& name)
{
    currentThreadName = name;
    pthread_setname_np(pthread_self(), systemName(name).c_str());
}

std::string ThreadFactory::getName() { return currentThreadName; }

std::string ThreadFactory::systemName(const std::string& name)
{
    if (name.size() <= systemNameLimit)
        return name;
    // name[cut] is the first byte dropped. If a two-byte character sits at cut - 1 and cut, the
    // loop steps back one and drops it whole.
    std::size_t cut = systemNameLimit;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

void Thread::stop() { running = false; }

bool Thread::isRunning() const { return running; }

void Thread::waitUntilStoped(int milliseconds)
{
    if (runLock.try_lock_for(std::chrono::milliseconds(milliseconds)))
        runLock.unlock();
}

void Thread::launch(ThreadPool& pool, Function function)
{
    auto started = std::make_shared<std::promise<void>>();
    auto running = started->get_future();
    thread = std::thread([self = shared_from_this(), &pool, started, function = std::move(function)] {
        self->runLock.lock();
        started->set_value();
        if (!self->name.empty())
            ThreadFactory::setName(self->name);
        // An exception leaving a std::thread's function ends the program; caught here, the
        // clean-up below still runs.
        try {
            function(self);
        } catch (...) {
        }
        // Done before the unlock, so whoever then gets runLock finds the thread already off the
        // list.
        pool.markFinished(self);
        self->runLock.unlock();
    });
    thread.detach();
    // Once makeThread returns, the worker holds runLock, so a stop right
    // after it waits for the function instead of seeing it not yet begun.
    running.wait();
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
        // Listed before the launch: a short function could otherwise reach markFinished first, and
        // the finished thread would stay listed.
        std::lock_guard lock(mutex);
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
        // The waits below must run without this mutex, because a finishing worker needs it in
        // markFinished before it releases runLock.
        std::lock_guard lock(mutex);
        copy = threads;
    }
    // Every thread is told first, so they wind down side by side. The time limit applies to each
    // wait: three threads that don't end take three times stopWaitMs.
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
