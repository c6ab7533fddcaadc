#include "ParameterTables/CendralJQStates.h"
#include "ParameterTables/StatesLookup.h"

#include <benchmark/benchmark.h>

namespace {

// One word looked up through a model's reading caption index.
void BM_WordThroughCaptionIndex(benchmark::State& state)
{
    const StatesMap& reading = *DC::States::statesMapsFor(0x1802);
    const StatesReverseMap* writing = DC::States::statesReverseMapsFor(0x1802);
    const std::string caption = "LO-FI SAMPLE RATE";
    const std::string word = "24 KHZ";
    for (auto _ : state)
        benchmark::DoNotOptimize(DC::States::readWord(reading, writing, caption, word));
}
BENCHMARK(BM_WordThroughCaptionIndex);

// The nearest position of a decay value on a 256-entry table.
void BM_DecayNearestPosition(benchmark::State& state)
{
    std::int32_t value = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CendralJQStates::decayPosition(1, value));
        value = value >= 50000 ? 1000 : value + 997;
    }
}
BENCHMARK(BM_DecayNearestPosition);

} // namespace
