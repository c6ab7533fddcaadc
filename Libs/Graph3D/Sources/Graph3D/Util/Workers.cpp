/*
 * Spreads a batch of jobs over a short-lived thread pool while the calling thread prepares jobs,
 * runs its own and finishes those the workers hand back. Job indices travel through two queues
 * under one mutex, from the calling thread to the workers and back again. A cap on jobs in flight
 * ties new dispatches to finished ones, and the pool is joined before the call returns.
 */
#include "Graph3D/Util/Workers.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace G3D {

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Zero asks about the calling thread. If the query fails, the hardware count stands in, which
    // may itself be 0 when unknown, hence the floor of 1.
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

void runOnWorkers(std::vector<WorkerJob>& jobs, int workers)
{
    std::vector<std::size_t> ownJobs;
    std::vector<std::size_t> workerJobs;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        (jobs[i].onCallingThread ? ownJobs : workerJobs).push_back(i);
    // No more threads than jobs for them: 8 workers and 3 such jobs make 3 threads, and a batch of
    // own jobs alone makes none.
    const int threads = std::min<int>(std::max(workers, 1), static_cast<int>(workerJobs.size()));
    if (threads <= 1) {
        for (auto& job : jobs) {
            if (job.prepare)
                job.prepare();
            job.work();
            job.ready();
        }
        return;
    }
    const std::size_t limit = 2 * static_cast<std::size_t>(threads);
    // Guards queued, done and closed. Workers and the calling thread wait on the same condition
    // variable for different things, so every change wakes all of them.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::size_t> queued; // prepared, for the workers to take
    std::deque<std::size_t> done;   // worked, for the calling thread's `ready`
    bool closed = false;

    const auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !queued.empty() || closed; });
            // Woken with nothing queued means closed; jobs still queued at closing would be taken
            // first.
            if (queued.empty())
                return;
            const std::size_t index = queued.front();
            queued.pop_front();
            // Unlocked so that other jobs proceed meanwhile. Each index is popped by one worker,
            // and the jobs vector keeps its size, so the job itself needs no lock.
            lock.unlock();
            jobs[index].work();
            lock.lock();
            done.push_back(index);
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(worker);

    std::size_t dispatched = 0; // of workerJobs, prepared and queued
    std::size_t handed = 0;     // of workerJobs, readied
    std::size_t ownNext = 0;
    while (handed < workerJobs.size()) {
        // Keep the workers fed, no more than `limit` jobs out at once.
        while (dispatched < workerJobs.size() && dispatched - handed < limit) {
            // Prepared before its index is queued, so the worker that takes it sees what prepare
            // left.
            auto& job = jobs[workerJobs[dispatched]];
            if (job.prepare)
                job.prepare();
            {
                std::lock_guard lock(mutex);
                queued.push_back(workerJobs[dispatched]);
            }
            ++dispatched;
            changed.notify_all();
        }
        std::optional<std::size_t> index;
        {
            std::unique_lock lock(mutex);
            // Sleeps only when no own job is left to fill the time. Something is then always in
            // flight, since the loop above has dispatched at least one job not yet handed back.
            if (ownNext == ownJobs.size())
                changed.wait(lock, [&] { return !done.empty(); });
            if (!done.empty()) {
                index = done.front();
                done.pop_front();
            }
        }
        if (!index) {
            // Nothing has come back yet: one of the calling thread's own.
            auto& own = jobs[ownJobs[ownNext++]];
            if (own.prepare)
                own.prepare();
            own.work();
            own.ready();
            continue;
        }
        jobs[*index].ready();
        // Frees a place under the limit: with 3 threads, 6 jobs may be out, and the seventh goes
        // once one is readied.
        ++handed;
    }
    {
        // Set under the mutex, so a worker between its check and its sleep cannot miss the
        // wake-up.
        std::lock_guard lock(mutex);
        closed = true;
    }
    changed.notify_all();
    // The workers use this function's locals by reference, so they must end before it returns.
    for (auto& thread : pool)
        thread.join();
    // Own jobs remain here when the workers' jobs came back fast enough to fill every turn.
    for (; ownNext < ownJobs.size(); ++ownNext) {
        auto& own = jobs[ownJobs[ownNext]];
        if (own.prepare)
            own.prepare();
        own.work();
        own.ready();
    }
}

} // namespace G3D
