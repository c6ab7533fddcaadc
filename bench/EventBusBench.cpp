#include "EventCenter/Events.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

using DC::Events::EventBus;
using DC::Events::EventName;

// Pushes per second through one bus, each delivered on the bus's queue to
// `observers` callbacks; the clock runs until the last delivery is done.
static void BM_EventBusPushToQueueObservers(benchmark::State& state)
{
    const int observerCount = static_cast<int>(state.range(0));
    EventBus bus;
    std::vector<DC::Events::Subscription> subscriptions;
    std::atomic<long> delivered{0};
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<long> target{0};
    for (int i = 0; i < observerCount; ++i) {
        subscriptions.push_back(DC::Events::subscribe<EventName::CurrentStateUpdate>(
            bus,
            [&](const DTO::CurrentStateUpdatedDTO&) {
                if (delivered.fetch_add(1) + 1 == target) {
                    std::lock_guard lock(mutex);
                    done.notify_all();
                }
            },
            DC::Events::Delivery::BusQueue));
    }
    auto payload = std::make_shared<DTO::CurrentStateUpdatedDTO>();
    constexpr int batch = 1000;
    for (auto _ : state) {
        delivered = 0;
        target = long(batch) * observerCount;
        for (int i = 0; i < batch; ++i)
            DC::Events::publish<EventName::CurrentStateUpdate>(bus, payload);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return delivered.load() >= target; });
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["observers"] = observerCount;
}
BENCHMARK(BM_EventBusPushToQueueObservers)->Arg(1)->Arg(10)->UseRealTime();

// One push at a time, from the publish to the end of the queue observer's
// callback: how long an idle bus takes to wake for an event.
static void BM_EventBusOnePushUntilHandled(benchmark::State& state)
{
    EventBus bus;
    std::mutex mutex;
    std::condition_variable done;
    long handled = 0;
    auto subscription = DC::Events::subscribe<EventName::CurrentStateUpdate>(
        bus,
        [&](const DTO::CurrentStateUpdatedDTO&) {
            std::lock_guard lock(mutex);
            ++handled;
            done.notify_all();
        },
        DC::Events::Delivery::BusQueue);
    auto payload = std::make_shared<DTO::CurrentStateUpdatedDTO>();
    long expected = 0;
    for (auto _ : state) {
        ++expected;
        DC::Events::publish<EventName::CurrentStateUpdate>(bus, payload);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return handled >= expected; });
    }
}
BENCHMARK(BM_EventBusOnePushUntilHandled)->Unit(benchmark::kMicrosecond)->UseRealTime();
