#include "UI/Common/Views/SearchBarView.h"
#include "UI/Common/Views/SuggestionsWindowController.h"

#include <QApplication>

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// One keystroke of the search bar with 31 pedal and 500 effect candidates:
// the entries are built and the popup's rows laid out anew (ms per
// keystroke, against a frame of 16.7 ms at 60 Hz).
void BM_SearchBarKeystrokeWith31PedalsAnd500Effects(benchmark::State& state)
{
    ensureApplication();
    static const std::array<const char*, 10> engines{"Delay",  "Dual Delay", "Digital", "Tape Delay", "Room",
                                                     "Hall",   "Plate",      "Spring",  "Shimmer",    "Drive"};
    std::vector<std::shared_ptr<UINode>> pedals;
    for (int type = 0; type <= 30; ++type)
        pedals.push_back(std::make_shared<UIPedalModel>(uiPedalTypeFromRawValue(type), std::nullopt, QColor(90, 90, 90)));
    std::vector<std::shared_ptr<UINode>> effects;
    for (int i = 0; i < 500; ++i)
        effects.push_back(std::make_shared<UIPresetModel>(QString::fromLatin1(engines[static_cast<std::size_t>(i) % 10]),
                                                          QStringLiteral("D"), QColor(240, 201, 31)));
    QWidget window;
    SearchBarView bar(&window);
    bar.setGeometry(0, 0, 288, 32);
    window.show();
    SuggestionsWindowController popup;
    popup.begin(bar.searchTextField());
    const std::array<QString, 5> typed{QStringLiteral("d"), QStringLiteral("de"), QStringLiteral("del"),
                                       QStringLiteral("dela"), QStringLiteral("delay")};
    std::size_t next = 0;
    for (auto _ : state) {
        bar.updateSuggested(pedals, effects);
        popup.setSuggestions(bar.buildSuggestions(&typed[next]));
        benchmark::DoNotOptimize(popup.rowViews().size());
        next = (next + 1) % typed.size();
    }
    popup.cancelSuggestions();
}
BENCHMARK(BM_SearchBarKeystrokeWith31PedalsAnd500Effects)->Unit(benchmark::kMillisecond);

} // namespace
