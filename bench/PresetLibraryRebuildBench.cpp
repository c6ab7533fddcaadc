#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace PresetList;

// What the bridge would take from a rebuild: the lists' sizes only.
struct Recording : PresetLibraryViewOutput {
    void updateTripleTree(const Columns& tables) override { shown += tables[0].size() + tables[1].size() + tables[2].size(); }
    void updateDataTree(const NodeList& rows, std::shared_ptr<const Indexes>) override { shown += rows.size(); }
    void updateBackupTree(const NodeList&) override {}
    void updateProgress(const std::string&, float, bool) override {}
    void showPresetsLoader(bool) override {}
    void showPresetsPlaceholder(bool) override {}
    void showBackupsLoader(bool) override {}
    void showBackupsPlaceholder(bool) override {}
    std::size_t shown = 0;
};

// 50,000 presets in 2,000 user folders under four pedal folders, every
// folder unfolded: the largest flat list a library rebuild makes.
NodePtr unfoldedLibrary()
{
    auto root = std::make_shared<Node>();
    root->isFolded = false;
    const DC::DeviceType types[] = {DC::Osmuth, DC::Parrow, DC::Ruvenna, DC::Cendral};
    for (const auto type : types) {
        auto pedal = std::make_shared<FolderNode>(type);
        pedal->isFolded = false;
        root->addChild(pedal);
        for (int f = 0; f < 500; ++f) {
            auto folder = std::make_shared<FolderNode>("Folder " + std::to_string(f));
            folder->isFolded = false;
            pedal->addChild(folder);
            for (int p = 0; p < 25; ++p) {
                auto preset = std::make_shared<Preset>();
                preset->deviceType = type;
                preset->setName("Preset " + std::to_string(p), false);
                folder->addChild(std::make_shared<PresetNode>(preset));
            }
        }
    }
    return root;
}

// One rebuild (flat list, three lists, every row's sortIndex, the filter
// pass) of 50,000 presets in 2,000 folders, all unfolded (ms per rebuild,
// against a frame of 16.7 ms at 60 Hz).
void BM_LibraryRebuildOf50000PresetsIn2000Folders(benchmark::State& state)
{
    const auto root = unfoldedLibrary();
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

} // namespace
