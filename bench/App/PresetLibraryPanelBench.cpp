#include "BenchApplication.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "../LargeLibrary.h"

#include <QScrollBar>
#include <QSettings>

#include <benchmark/benchmark.h>

// The library panel over a library of 50,000 presets in 2,000 open user
// folders (52,000+ rows), each figure against one frame at 60 Hz (16.7 ms).

namespace {

struct LargePanel {
    LargePanel()
    {
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
            .setValue(PresetLibraryViewController::mockDataVersionKey, PresetLibraryViewController::mockBaseVersion);
        interactor->setPresenter(presenter);
        interactor->setModel(BenchLibrary::fiftyThousandPresets(), nullptr);
        view.presenter = &bridge;
        view.resize(360, 900);
        view.show();
        view.loadView();
        view.updateTableViewLayout(360);
        // The rows as the bridge delivers them, kept to deliver again.
        interactor->updatePresenterModel();
        rows = bridge.getAdapter()->dataTree();
    }
    std::shared_ptr<PresetLibraryInterractor> interactor = std::make_shared<PresetLibraryInterractor>();
    std::shared_ptr<PresetLibraryPresenter> presenter = std::make_shared<PresetLibraryPresenter>(interactor);
    PresetLibraryPresenterWrapper bridge{presenter};
    PresetLibraryViewController view;
    PresetLibraryAdapter::Rows rows;
};

LargePanel& panel()
{
    ensureApplication();
    static LargePanel* shared = new LargePanel;
    return *shared;
}

// A delivered flat list reloaded into the main table with its first screen of cells set up (ms).
void BM_LibraryPanelReloadsTheFlatList(benchmark::State& state)
{
    LargePanel& p = panel();
    auto* adapter = p.bridge.getAdapter();
    for (auto _ : state) {
        adapter->updateDataTree(p.rows, std::nullopt);
        benchmark::DoNotOptimize(p.view.mainTableView()->viewAtRow(0));
    }
    state.counters["rows"] = static_cast<double>(p.view.mainTableView()->numberOfRows());
    state.counters["cells"] = static_cast<double>(p.view.mainTableView()->shownRows().size());
}
BENCHMARK(BM_LibraryPanelReloadsTheFlatList)->Unit(benchmark::kMillisecond);

// One page of scrolling: cells recycled, set up and painted (ms per step).
void BM_LibraryPanelScrollsOnePage(benchmark::State& state)
{
    LargePanel& p = panel();
    p.bridge.getAdapter()->updateDataTree(p.rows, std::nullopt);
    OrvelTableView* table = p.view.mainTableView();
    QScrollBar* bar = table->verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        const int next = bar->value() + table->viewport()->height();
        bar->setValue(next > bar->maximum() ? 0 : next);
        benchmark::DoNotOptimize(table->viewport()->grab());
    }
    state.counters["cells"] = static_cast<double>(table->findChildren<NodeTableCellView*>().size());
}
BENCHMARK(BM_LibraryPanelScrollsOnePage)->Unit(benchmark::kMillisecond);

// A select-all of every row mapped to the library's flat positions (ms).
void BM_LibraryPanelMapsASelectAll(benchmark::State& state)
{
    LargePanel& p = panel();
    auto* adapter = p.bridge.getAdapter();
    adapter->updateDataTree(p.rows, std::nullopt);
    std::set<int> all;
    for (int row = 0; row < static_cast<int>(p.rows.size()); ++row)
        all.insert(row);
    const LibraryStructs::SelectedNodesSet selection(LibraryStructs::TableViewType::main, all);
    std::size_t mapped = 0;
    for (auto _ : state) {
        // The lookup is built once per delivered list: each round delivers anew.
        state.PauseTiming();
        adapter->updateDataTree(p.rows, std::nullopt);
        state.ResumeTiming();
        const auto positions = adapter->getFlatIndex(selection, false);
        mapped = positions ? positions->size() : 0;
        benchmark::DoNotOptimize(mapped);
    }
    state.counters["mapped"] = static_cast<double>(mapped);
}
BENCHMARK(BM_LibraryPanelMapsASelectAll)->Unit(benchmark::kMillisecond);

} // namespace
