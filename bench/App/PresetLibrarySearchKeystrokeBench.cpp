#include "BenchApplication.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Views/SearchBarView.h"
#include "UI/Common/Views/SuggestionsWindowController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"

#include "LargeLibraryPanel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The application's main-thread hop, installed before the panel is made.
struct MainThreadHop {
    Platform::ScopedServices services{[](PlatformServices& s) { s.mainThread = OSAL::mainThreadHook(); }};
};

// The library panel with its search bar, searching by name, with the application's main-thread hop.
struct SearchPanel : MainThreadHop, LargeLibraryPanel {
    SearchPanel() { view.setCurrentSearchCategory(SearchCategory::BY_NAME); }
};

// The whole keystroke in the library panel's search field, as the user makes
// it: the key edits the field's text, the search bar asks for suggestions and
// hands the pattern on, and the event loop runs until the library's pass for
// that text has handed its rows to the table. Typing "delay" and deleting it
// back to the empty field, one key at a time, so that every round has the
// first letter (the filter going on), the letters after it and the last
// backspace (the filter going off) (ms per keystroke, against a frame of
// 16.7 ms at 60 Hz).
void BM_LibrarySearchWholeKeystroke(benchmark::State& state)
{
    ensureApplication();
    SearchPanel panel;
    SearchTextField* field = panel.view.searchBarView()->searchTextField();
    focusAsByClick(field);
    const std::vector<TypedKey> keys = typedThenDeleted("delay", 5);
    const auto& filter = *panel.presenter->getFilter();
    std::size_t next = 0;
    std::size_t passes = 0;
    for (auto _ : state) {
        const auto before = filter.getFilterSessionId();
        QKeyEvent press(QEvent::KeyPress, keys[next].key, Qt::NoModifier, keys[next].text);
        QApplication::sendEvent(field, &press);
        // Until the pass for the field's text has run and handed its rows over.
        while (filter.getFilterSessionId() == before || filter.getStringPattern() != field->text().toStdString())
            QCoreApplication::processEvents();
        ++passes;
        benchmark::DoNotOptimize(panel.bridge.getAdapter()->filterIndexes().has_value());
        next = (next + 1) % keys.size();
    }
    if (auto* popup = panel.view.searchBarView()->suggestionsController())
        popup->cancelSuggestions();
    state.counters["rows"] = static_cast<double>(panel.bridge.getAdapter()->dataTree().size());
    state.counters["passes"] = static_cast<double>(passes);
}
BENCHMARK(BM_LibrarySearchWholeKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
