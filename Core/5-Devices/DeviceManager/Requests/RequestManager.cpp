#include "DeviceManager/Requests/RequestManager.h"

#include "Utils/ThreadPool.h"

namespace {

// Kept until the process ends, so that no worker is joined during static
// destruction; the worker ends with the engine.
DispatchQueue& processWideQueue()
{
    auto* const queue = new DispatchQueue();
    DC::ProcessWideThreads::addStop([queue] { queue->stop(); });
    return *queue;
}

} // namespace

DispatchQueue& RequestManager::requestQueue()
{
    static auto& queue = processWideQueue();
    return queue;
}

DispatchQueue& RequestManager::topRequestQueue()
{
    static auto& queue = processWideQueue();
    return queue;
}
