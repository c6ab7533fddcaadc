#include "BenchApplication.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Views/SearchBarView.h"
#include "UI/Common/Views/SuggestionsWindowController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "../LargeLibrary.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The library panel with its search bar over 50,000 presets in 2,000 open
// user folders, searching by name, with the application's main-thread hop.
struct SearchPanel {
    SearchPanel()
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
        interactor->updatePresenterModel();
        view.setCurrentSearchCategory(SearchCategory::BY_NAME);
    }
    Platform::ScopedServices services{[](PlatformServices& s) { s.mainThread = OSAL::mainThreadHook(); }};
    std::shared_ptr<PresetLibraryInterractor> interactor = std::make_shared<PresetLibraryInterractor>();
    std::shared_ptr<PresetLibraryPresenter> presenter = std::make_shared<PresetLibraryPresenter>(interactor);
    PresetLibraryPresenterWrapper bridge{presenter};
    PresetLibraryViewController view;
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
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(field, &focus);
    QCoreApplication::processEvents();
    struct Key {
        Qt::Key key;
        QString text;
    };
    std::vector<Key> keys;
    for (const char letter : {'d', 'e', 'l', 'a', 'y'})
        keys.push_back({Qt::Key(Qt::Key_A + (letter - 'a')), QString(QLatin1Char(letter))});
    for (int i = 0; i < 5; ++i)
        keys.push_back({Qt::Key_Backspace, QString()});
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
