#include "BenchApplication.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Widgets/SearchBarView.h"
#include "UI/Common/Widgets/SuggestionsWindowController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"

#include "LargeLibraryPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The application's main-thread hop, installed before the panel is made.
struct MainThreadHop {
    Platform::ScopedServices services{[](PlatformServices& s) { s.mainThread = OSAL::mainThreadHook(); }};
};

// The library panel with its search bar, searching by name, with the application's main-thread hop.
struct SearchPanel : MainThreadHop, LargeLibraryPanel {
    explicit SearchPanel(int presets) : LargeLibraryPanel(presets)
    {
        view.setCurrentSearchCategory(SearchCategory::BY_NAME);
    }
};

// The whole keystroke in the library panel's search field, as the user makes
// it: the key edits the field's text, the search bar asks for suggestions and
// hands the pattern on, and the event loop runs until the library's pass for
// that text has handed its rows to the table. Typing "delay" and deleting it
// back to the empty field, one key at a time, so that every round has the
// first letter (the filter going on), the letters after it and the last
// backspace (the filter going off) (ms per keystroke, against a frame of
// 16.7 ms at 60 Hz). Each of the ten keys has its own mean, so that no one
// keystroke hides behind the others: `k01_d` to `k05_y` the letters typed,
// `k06_bksp` to `k10_bksp` the backspaces (the last one empties the field),
// and `slowestKeyMs` the largest of them. The argument is the library's size
// in presets.
void BM_LibrarySearchWholeKeystroke(benchmark::State& state)
{
    ensureApplication();
    SearchPanel panel(static_cast<int>(state.range(0)));
    SearchTextField* field = panel.view.searchBarView()->searchTextField();
    focusAsByClick(field);
    const std::vector<TypedKey> keys = typedThenDeleted("delay", 5);
    const auto& filter = *panel.presenter->getFilter();
    std::size_t next = 0;
    std::size_t passes = 0;
    std::vector<double> keyMs(keys.size(), 0.0);
    std::vector<int> keyCount(keys.size(), 0);
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const auto before = filter.getFilterSessionId();
        QKeyEvent press(QEvent::KeyPress, keys[next].key, Qt::NoModifier, keys[next].text);
        QApplication::sendEvent(field, &press);
        // Until the pass for the field's text has run and handed its rows over.
        while (filter.getFilterSessionId() == before || filter.getStringPattern() != field->text().toStdString())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(panel.bridge.getAdapter()->filterIndexes().has_value());
        keyMs[next] += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        ++keyCount[next];
        ++passes;
        next = (next + 1) % keys.size();
    }
    if (auto* popup = panel.view.searchBarView()->suggestionsController())
        popup->cancelSuggestions();
    state.counters["rows"] = static_cast<double>(panel.bridge.getAdapter()->dataTree().size());
    state.counters["passes"] = static_cast<double>(passes);
    double slowest = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keyCount[k] == 0)
            continue;
        const double mean = keyMs[k] / keyCount[k];
        slowest = std::max(slowest, mean);
        const std::string number = (k < 9 ? "k0" : "k") + std::to_string(k + 1);
        state.counters[number + (keys[k].text.isEmpty() ? "_bksp" : "_" + keys[k].text.toStdString())] = mean;
    }
    state.counters["slowestKeyMs"] = slowest;
}
BENCHMARK(BM_LibrarySearchWholeKeystroke)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

} // namespace
