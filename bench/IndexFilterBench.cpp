#include "Controllers/Common/IndexFilter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

// A library of 50,000 preset names in the way users name them.
std::vector<std::string> presetNames()
{
    static const std::array<const char*, 8> words{"Lead",  "Delay", "Ambient",  "Dual Delay",
                                                  "Clean", "Hall",  "Slapback", "Shimmer"};
    std::vector<std::string> names;
    names.reserve(50000);
    for (int i = 0; i < 50000; ++i)
        names.push_back(std::string(words[static_cast<std::size_t>(i) % words.size()]) + " " + std::to_string(i));
    return names;
}

// One computation of the passing positions per keystroke of "delay" over
// 50,000 names, as the library's list filters on every text change (ms per
// keystroke, against a frame of 16.7 ms at 60 Hz).
void BM_IndexFilterKeystrokeOver50000Names(benchmark::State& state)
{
    const std::vector<std::string> names = presetNames();
    const std::array<const char*, 5> typed{"d", "de", "del", "dela", "delay"};
    IndexFilter filter;
    std::size_t next = 0;
    for (auto _ : state) {
        filter.setNamePattern(typed[next]);
        filter.updateFilterIndexes(names);
        benchmark::DoNotOptimize(filter.getFilterIndexes()->size());
        next = (next + 1) % typed.size();
    }
}
BENCHMARK(BM_IndexFilterKeystrokeOver50000Names)->Unit(benchmark::kMillisecond);

} // namespace
