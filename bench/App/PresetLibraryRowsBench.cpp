#include "BenchApplication.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include "../LargeLibrary.h"

#include <benchmark/benchmark.h>

namespace {

// The first letter typed into an empty search field, over a library of
// 50,000 presets in 2,000 open folders (the argument: the presets, in folders
// of 25), through the bridge: the event loop
// runs until the letter's pass has handed the adapter its rows (the three
// lists and the positions that pass; the flat rows the adapter holds stay)
// (ms, against a frame of 16.7 ms at 60 Hz).
void BM_LibraryRebuildWithRowsOnTheFirstLetter(benchmark::State& state)
{
    ensureApplication();
    const Platform::ScopedServices services([](PlatformServices& s) { s.mainThread = OSAL::mainThreadHook(); });
    const auto root = BenchLibrary::presetLibrary(static_cast<int>(state.range(0)));
    auto interactor = std::make_shared<PresetLibraryInterractor>();
    auto presenter = std::make_shared<PresetLibraryPresenter>(interactor);
    interactor->setPresenter(presenter);
    interactor->setModel(root, nullptr);
    PresetLibraryPresenterWrapper bridge(presenter);
    const auto& filter = *presenter->getFilter();
    const auto typed = [&](const QString& text) {
        const auto before = filter.getFilterSessionId();
        bridge.searchTextUpdated(text);
        while (filter.getFilterSessionId() == before || filter.getStringPattern() != text.toStdString())
            QCoreApplication::processEvents();
    };
    for (auto _ : state) {
        state.PauseTiming();
        typed(QString());
        state.ResumeTiming();
        typed(QStringLiteral("d"));
        // The count the adapter holds: its rows are made as the tables read
        // them, and asking for all of them here would make every one in the
        // first round, a cost that grows with the library but not with the
        // rounds run.
        benchmark::DoNotOptimize(bridge.getAdapter()->flatRowCount());
    }
    state.counters["rows"] = static_cast<double>(bridge.getAdapter()->dataTree().size());
    state.counters["shown"] =
        static_cast<double>(bridge.getAdapter()->filterIndexes().value_or(std::vector<int>{}).size());
}
BENCHMARK(BM_LibraryRebuildWithRowsOnTheFirstLetter)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

} // namespace
