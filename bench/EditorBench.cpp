#include "Editor/EditorFactoryStrategies.h"
#include "Editor/EditorModelViews.h"

#include <benchmark/benchmark.h>

namespace {

// One view id, as every layout makes for every node (ns per id).
void viewId(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(randomString(16));
}
BENCHMARK(viewId);

// A decay value to its control position on the Cloud machine's 256-entry table (ns per value).
void decayToControl(benchmark::State& state)
{
    const CNJQDecayMappingStrategy decay;
    std::int32_t value = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decay.mapToControlValue(1, value));
        value = value >= 50000 ? 1000 : value + 97;
    }
}
BENCHMARK(decayToControl);

} // namespace
