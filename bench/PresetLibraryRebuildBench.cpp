#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "LargeLibrary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace PresetList;

// What the bridge would take from a rebuild: the lists' sizes only.
struct Recording : PresetLibraryViewOutput {
    void updateTripleTree(const Columns& tables) override
    {
        shown += tables[0].size() + tables[1].size() + tables[2].size();
    }
    void updateDataTree(const NodeList& rows, std::shared_ptr<const Indexes>) override { shown += rows.size(); }
    void updateBackupTree(const NodeList&) override {}
    void updateProgress(const std::string&, float, bool) override {}
    void showPresetsLoader(bool) override {}
    void showPresetsPlaceholder(bool) override {}
    void showBackupsLoader(bool) override {}
    void showBackupsPlaceholder(bool) override {}
    std::size_t shown = 0;
};

// One rebuild (flat list, three lists, every row's sortIndex, the filter
// pass) of 50,000 presets in 2,000 folders, all unfolded (ms per rebuild,
// against a frame of 16.7 ms at 60 Hz).
void BM_LibraryRebuildOf50000PresetsIn2000Folders(benchmark::State& state)
{
    const auto root = BenchLibrary::presetLibrary();
    const auto bin = std::make_shared<BinNode>();
    auto interactor = std::make_shared<PresetLibraryInterractor>();
    PresetLibraryPresenter presenter(interactor);
    auto output = std::make_shared<Recording>();
    presenter.setOutput(output);
    for (auto _ : state) {
        presenter.presetLibraryUpdated(root, bin);
        benchmark::DoNotOptimize(output->shown);
    }
    state.counters["rows"] = static_cast<double>(presenter.getFlatNodes().size());
}
BENCHMARK(BM_LibraryRebuildOf50000PresetsIn2000Folders)->Unit(benchmark::kMillisecond);

// What the first letter typed into an empty search field costs the
// presenter over the same library, the filter going on: the tree checked
// against the flat rows it gave, the three lists (folding ignored under a
// filter) and the filter pass; a changed tree would be rebuilt whole (ms,
// against a frame of 16.7 ms).
void BM_LibraryRebuildOnTheFirstLetterTyped(benchmark::State& state)
{
    const auto root = BenchLibrary::presetLibrary();
    auto interactor = std::make_shared<PresetLibraryInterractor>();
    auto presenter = std::make_shared<PresetLibraryPresenter>(interactor);
    interactor->setPresenter(presenter);
    interactor->setModel(root, nullptr);
    auto output = std::make_shared<Recording>();
    presenter->setOutput(output);
    for (auto _ : state) {
        state.PauseTiming();
        presenter->filterSearchUpdated("");
        state.ResumeTiming();
        presenter->filterSearchUpdated("d");
        benchmark::DoNotOptimize(output->shown);
    }
    state.counters["rows"] = static_cast<double>(presenter->getFlatNodes().size());
    state.counters["passed"] = static_cast<double>(presenter->getFilter()->getFilterIndexes()->size());
}
BENCHMARK(BM_LibraryRebuildOnTheFirstLetterTyped)->Unit(benchmark::kMillisecond);

} // namespace
