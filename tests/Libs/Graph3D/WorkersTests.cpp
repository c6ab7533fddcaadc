// Batches on worker threads: where each half of a job runs, in what order,
// and how many finished works may wait for the calling thread.

#include "Graph3D/Util/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace G3D;

namespace {

struct Probe {
    std::thread::id workedOn;
    std::thread::id readiedOn;
    bool workDoneBeforeReady = false;
};

} // namespace

TEST(Workers, EachWorkRunsOffTheCallingThreadAndItsReadyOnItAfterIt)
{
    const auto caller = std::this_thread::get_id();
    for (const int workers : {1, 2, 4, 64}) {
        constexpr int Count = 40;
        std::vector<Probe> probes(Count);
        std::atomic<int> waiting{0};
        std::atomic<int> mostWaiting{0};
        std::vector<WorkerJob> jobs;
        for (int i = 0; i < Count; ++i) {
            auto& probe = probes[static_cast<std::size_t>(i)];
            jobs.push_back({[&] {
                                probe.workedOn = std::this_thread::get_id();
                                const int now = ++waiting;
                                int seen = mostWaiting.load();
                                while (now > seen && !mostWaiting.compare_exchange_weak(seen, now)) {
                                }
                            },
                            [&] {
                                probe.workDoneBeforeReady = probe.workedOn != std::thread::id();
                                probe.readiedOn = std::this_thread::get_id();
                                --waiting;
                            }});
        }
        runOnWorkers(jobs, workers);
        for (const auto& probe : probes) {
            EXPECT_TRUE(probe.workDoneBeforeReady) << workers;
            EXPECT_EQ(probe.readiedOn, caller) << workers;
            // One worker runs everything on the calling thread; more use threads of their own.
            if (workers == 1)
                EXPECT_EQ(probe.workedOn, caller);
            else
                EXPECT_NE(probe.workedOn, caller) << workers;
        }
        // Done works wait for the calling thread two for each worker at most.
        EXPECT_LE(mostWaiting.load(), 2 * std::min(workers, Count)) << workers;
    }
}

TEST(Workers, ReadiesRunAsWorksFinishNotInTheirListedOrder)
{
    // The first job's work waits until the second job is ready: listed order would never end.
    std::mutex mutex;
    std::condition_variable secondReady;
    bool second = false;
    std::vector<int> readied;
    std::vector<WorkerJob> jobs;
    jobs.push_back({[&] {
                        std::unique_lock lock(mutex);
                        secondReady.wait(lock, [&] { return second; });
                    },
                    [&] { readied.push_back(0); }});
    jobs.push_back({[] {},
                    [&] {
                        readied.push_back(1);
                        std::lock_guard lock(mutex);
                        second = true;
                        secondReady.notify_all();
                    }});
    runOnWorkers(jobs, 2);
    EXPECT_EQ(readied, (std::vector<int>{1, 0}));
}

TEST(Workers, JobsOnTheCallingThreadRunThereBetweenTheOthers)
{
    const auto caller = std::this_thread::get_id();
    std::vector<std::thread::id> workedOn(10);
    std::vector<int> readied;
    std::vector<WorkerJob> jobs;
    for (int i = 0; i < 10; ++i)
        jobs.push_back({[&, i] { workedOn[static_cast<std::size_t>(i)] = std::this_thread::get_id(); },
                        [&, i] { readied.push_back(i); }, i % 2 == 0});
    runOnWorkers(jobs, 3);
    ASSERT_EQ(readied.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        if (i % 2 == 0)
            EXPECT_EQ(workedOn[static_cast<std::size_t>(i)], caller) << i;
        else
            EXPECT_NE(workedOn[static_cast<std::size_t>(i)], caller) << i;
    }
    // The calling thread's own run in their listed order.
    std::vector<int> own;
    std::copy_if(readied.begin(), readied.end(), std::back_inserter(own), [](int i) { return i % 2 == 0; });
    EXPECT_EQ(own, (std::vector<int>{0, 2, 4, 6, 8}));
}

TEST(Workers, AnEmptyBatchReturnsAndTheCoresAreCounted)
{
    std::vector<WorkerJob> none;
    runOnWorkers(none, 4);
    EXPECT_GE(usableCores(), 1);
    EXPECT_LE(usableCores(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}
