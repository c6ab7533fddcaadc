#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"

#include "EventCenter/Events.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

using DC::Events::EventBus;
using DC::Events::EventName;

namespace {

// One accepted control change to its value text, published and delivered on
// the bus's queue (ns per control change); the clock runs until the last
// text of a batch is delivered.
void BM_DisplayControlChangeToText(benchmark::State& state)
{
    EventBus bus;
    std::atomic<long> delivered{0};
    std::atomic<long> target{0};
    std::mutex mutex;
    std::condition_variable done;
    const auto subscription = DC::Events::subscribe<EventName::DisplayUpdate>(
        bus,
        [&](const DTO::EventDisplayDTO&) {
            if (delivered.fetch_add(1) + 1 == target) {
                std::lock_guard lock(mutex);
                done.notify_all();
            }
        },
        DC::Events::Delivery::BusQueue);

    DC::KavrinthDisplayObserver observer(DC::Parrow, bus);
    observer.pushCC({0xB0, 19, 5}); // REVS
    observer.pushMode(DC::KavrinthDisplayMode::MenuParamValue);
    constexpr int batch = 1000;
    std::vector<std::uint8_t> message{0xB0, 38, 0};
    for (auto _ : state) {
        delivered = 0;
        target = batch;
        for (int i = 0; i < batch; ++i) {
            message[2] = static_cast<std::uint8_t>(i % 19);
            observer.pushCC(message);
        }
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return delivered.load() >= target; });
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["per_cc"] = benchmark::Counter(static_cast<double>(state.iterations() * batch),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DisplayControlChangeToText)->UseRealTime();

// Building one observer, which copies its model's twelve engine tables (µs).
void BM_DisplayObserverConstruction(benchmark::State& state, DC::DeviceType type)
{
    EventBus bus;
    {
        DC::KavrinthDisplayObserver first(type, bus);
    } // the engine tables are built on first use
    for (auto _ : state) {
        DC::KavrinthDisplayObserver observer(type, bus);
        benchmark::DoNotOptimize(&observer);
    }
}
BENCHMARK_CAPTURE(BM_DisplayObserverConstruction, Parrow, DC::Parrow)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DisplayObserverConstruction, Tessaly, DC::Tessaly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DisplayObserverConstruction, Cendral, DC::Cendral)->Unit(benchmark::kMicrosecond);

} // namespace
