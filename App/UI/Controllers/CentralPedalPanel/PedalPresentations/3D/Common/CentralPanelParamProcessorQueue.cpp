/*
 * Collects control changes in a map under one mutex and hands them to a callback on a worker
 * thread. Each pass of processQueue copies the map, forwards the copy with the mutex released, and
 * has removeItems drop what was forwarded. It then waits through the sleeper until there is more
 * to do or a stop is asked for.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/CentralPanelParamProcessorQueue.h"

#include "Utils/ThreadPool.h"

CentralPanelParamProcessorQueue::CentralPanelParamProcessorQueue(std::shared_ptr<CentralPanelSleeper> sleeper)
    : sleeper_(sleeper ? std::move(sleeper) : CentralPanelSleeper::standard())
{
    worker = DC::ThreadFactory::start("central-params", [this] { processQueue(); });
}

CentralPanelParamProcessorQueue::~CentralPanelParamProcessorQueue()
{
    stopProcessing();
    sleeper_->wake();
    if (worker.joinable())
        worker.join();
}

void CentralPanelParamProcessorQueue::enqueue(int pedalIndex, const std::string& id, std::int64_t value)
{
    {
        std::lock_guard lock(mutex);
        queue[id] = ParamValue{pedalIndex, value};
    }
    queued.notify_all();
}

void CentralPanelParamProcessorQueue::setCallback(Callback callback)
{
    std::lock_guard lock(mutex);
    paramPreocessCallback = std::move(callback);
}

void CentralPanelParamProcessorQueue::stopProcessing()
{
    shouldStopProcessing = true;
    {
        // Passing through the mutex keeps the notification from being lost: a worker that has just
        // tested its condition under the mutex is either waiting by now or will see the flag.
        std::lock_guard lock(mutex);
    }
    queued.notify_all();
}

std::map<std::string, ParamValue> CentralPanelParamProcessorQueue::pending() const
{
    std::lock_guard lock(mutex);
    return queue;
}

void CentralPanelParamProcessorQueue::processQueue()
{
    while (!shouldStopProcessing.load()) {
        std::map<std::string, ParamValue> snapshot;
        {
            std::unique_lock lock(mutex);
            snapshot = queue;
            for (const auto& [id, change] : snapshot) {
                // Copied under the mutex, so setCallback may replace the member while this copy
                // runs.
                const Callback callback = paramPreocessCallback;
                // Not held during the callback: an enqueue may come meanwhile.
                lock.unlock();
                if (callback)
                    callback(change.pedalIndex, id, change.value);
                lock.lock();
            }
        }
        removeItems(snapshot);
        if (shouldStopProcessing.load())
            break;
        sleeper_->pause(passInterval);
        std::unique_lock lock(mutex);
        sleeper_->rest(lock, queued, [this] { return !queue.empty() || shouldStopProcessing.load(); });
    }
}

void CentralPanelParamProcessorQueue::removeItems(const std::map<std::string, ParamValue>& forwarded)
{
    std::lock_guard lock(mutex);
    for (const auto& [id, change] : forwarded) {
        const auto found = queue.find(id);
        // If value 5 was forwarded and 7 was queued meanwhile, the entry differs from the copy and
        // stays for the next pass.
        if (found != queue.end() && found->second == change)
            queue.erase(found);
    }
}
