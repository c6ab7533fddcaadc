/*
 * Times how long OrvelFilter takes to work out its indexes over a flattened library tree. flatRows
 * turns the tree into a row list once per benchmark, the captured lambda sets up one filter, and
 * the timed loop reruns updateFilterIndexes on those same rows, so neither the walk nor the
 * filter's setup is measured.
 */
#include "Controllers/PresetLibrary/OrvelFilter.h"
#include "LargeLibrary.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Lists each parent before its children. The root itself gets no row, and a folded node is listed
// without its descendants.
PresetList::NodeList flatRows(const PresetList::NodePtr& root)
{
    PresetList::NodeList rows;
    // A std::function, since the lambda calls itself through this name.
    std::function<void(const PresetList::NodePtr&)> walk = [&](const PresetList::NodePtr& node) {
        rows.push_back(node);
        if (!node->isFolded)
            for (const auto& child : node->children)
                walk(child);
    };
    for (const auto& top : root->children)
        walk(top);
    return rows;
}

// One filter pass over the 52,004 rows of a library of 50,000 presets in
// 2,000 open folders (ms, against a frame of 16.7 ms at 60 Hz).
void BM_LibraryFilterPass(benchmark::State& state, const std::function<void(OrvelFilter&)>& set)
{
    const auto root = BenchLibrary::presetLibrary();
    const auto rows = flatRows(root);
    OrvelFilter filter;
    set(filter);
    for (auto _ : state) {
        filter.updateFilterIndexes(rows);
        benchmark::DoNotOptimize(filter.getFilterIndexes()->size());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    // Read after the loop, so it counts what the last pass let through.
    state.counters["passed"] = static_cast<double>(filter.getFilterIndexes()->size());
}

BENCHMARK_CAPTURE(BM_LibraryFilterPass, OneLetter, [](OrvelFilter& f) {
    f.setNamePattern("d");
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryFilterPass, ThreeLetters, [](OrvelFilter& f) {
    f.setNamePattern("del");
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryFilterPass, OneEngine, [](OrvelFilter& f) {
    f.setEngines({Engine::getEngine(1, DC::Parrow)});
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryFilterPass, ModelEngineAndName, [](OrvelFilter& f) {
    f.setPedalTypes({DC::Parrow, DC::Osmuth});
    f.setEngines({Engine::getEngine(1, DC::Parrow), Engine::getEngine(0, DC::Osmuth)});
    f.setNamePattern("del");
})->Unit(benchmark::kMillisecond);

} // namespace
