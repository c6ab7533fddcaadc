#pragma once

#include "Utils/ThreadPool.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace DC {

// The worker thread of a device-manager room. `running` is set before the
// thread starts, so that a stop during its first wait is never lost.
template <class Body>
void startRoomThread(std::mutex& mutex, std::thread& thread, std::atomic<bool>& running, const char* systemName,
                     Body&& body)
{
    std::lock_guard lock(mutex);
    if (thread.joinable())
        return;
    running = true;
    thread = ThreadFactory::start(systemName, std::forward<Body>(body));
}

// Clears `running` and hands the thread back (empty when none ran): the caller
// wakes the room's waits, then joins it.
inline std::thread takeRoomThread(std::mutex& mutex, std::thread& thread, std::atomic<bool>& running)
{
    std::lock_guard lock(mutex);
    running = false;
    return std::move(thread);
}

} // namespace DC
