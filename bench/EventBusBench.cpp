#include "EventCenter/EventBus.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

using DC::Events::EventBus;
using DC::Events::EventName;
using DC::Events::Payload;

// Pushes per second through one bus, each delivered on the bus's queue to
// `observers` callbacks; the clock runs until the last delivery is done.
static void BM_EventBusPushToQueueObservers(benchmark::State& state)
{
    const int observerCount = static_cast<int>(state.range(0));
    EventBus bus;
    std::vector<int> keys(observerCount);
    std::atomic<long> delivered{0};
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<long> target{0};
    for (int i = 0; i < observerCount; ++i) {
        bus.registerObserver(
            EventName::CurrentStateUpdate, &keys[i],
            [&](Payload) {
                if (delivered.fetch_add(1) + 1 == target) {
                    std::lock_guard lock(mutex);
                    done.notify_all();
                }
            },
            false);
    }
    auto payload = std::make_shared<int>(0);
    constexpr int batch = 1000;
    for (auto _ : state) {
        delivered = 0;
        target = long(batch) * observerCount;
        for (int i = 0; i < batch; ++i)
            bus.pushEvent(EventName::CurrentStateUpdate, payload);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return delivered.load() >= target; });
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["observers"] = observerCount;
}
BENCHMARK(BM_EventBusPushToQueueObservers)->Arg(1)->Arg(10)->UseRealTime();
