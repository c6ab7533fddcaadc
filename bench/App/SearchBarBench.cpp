#include "UI/Common/Widgets/SearchBarView.h"
#include "UI/Common/Widgets/SuggestionsWindowController.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

std::vector<std::shared_ptr<UINode>> pedalCandidates()
{
    std::vector<std::shared_ptr<UINode>> pedals;
    for (int type = 0; type <= 30; ++type)
        pedals.push_back(
            std::make_shared<UIPedalModel>(uiPedalTypeFromRawValue(type), std::nullopt, QColor(90, 90, 90)));
    return pedals;
}

std::vector<std::shared_ptr<UINode>> effectCandidates()
{
    static const std::array<const char*, 10> engines{"Delay", "Dual Delay", "Digital", "Tape Delay", "Room",
                                                     "Hall",  "Plate",      "Spring",  "Shimmer",    "Drive"};
    std::vector<std::shared_ptr<UINode>> effects;
    for (int i = 0; i < 500; ++i)
        effects.push_back(std::make_shared<UIPresetModel>(
            QString::fromLatin1(engines[static_cast<std::size_t>(i) % 10]), QStringLiteral("D"), QColor(240, 201, 31)));
    return effects;
}

// The owner of the bar: answers each text with the same candidates, as the
// library does, and takes the pattern the bar reports last.
struct Owner : SearchBarViewDelegate {
    void searchPatternUpdated(const QString& text) override { pattern = text; }
    void autocompleteUpdated(const QString&) override { bar->updateSuggested(pedals, effects); }
    void searchBarWantShowFilter(FilterPopup*) override {}
    void searchPatternPedalUpdated(std::shared_ptr<UIPedalModel>) override {}
    void searchPatternEffectUpdated(std::shared_ptr<UIPresetModel>) override {}
    void setCurrentSearchCategory(SearchCategory) override {}

    SearchBarView* bar = nullptr;
    std::vector<std::shared_ptr<UINode>> pedals = pedalCandidates();
    std::vector<std::shared_ptr<UINode>> effects = effectCandidates();
    QString pattern;
};

// The whole keystroke as the user makes it: the key goes to the search
// field, which edits its text; the bar asks its owner for the candidates,
// fills the popup's rows and hands the pattern on; then the event loop runs
// once, as it does before the next frame. Typing "delay" and deleting it back
// to "d", one key at a time (ms per keystroke).
void BM_SearchBarWholeKeystrokeWith31PedalsAnd500Effects(benchmark::State& state)
{
    ensureApplication();
    QWidget window;
    window.resize(320, 64);
    auto* bar = new SearchBarView(&window);
    bar->setGeometry(0, 0, 288, 32);
    Owner owner;
    owner.bar = bar;
    bar->setDelegate(&owner);
    bar->setIsEnabled(true);
    window.show();
    SearchTextField* field = bar->searchTextField();
    focusAsByClick(field);
    const std::vector<TypedKey> keys = typedThenDeleted("delay", 4);
    std::size_t next = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, keys[next].key, Qt::NoModifier, keys[next].text);
        QApplication::sendEvent(field, &press);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(bar->suggestionsController()->rowViews().size());
        next = next + 1 < keys.size() ? next + 1 : 1;
    }
    bar->suggestionsController()->cancelSuggestions();
}
BENCHMARK(BM_SearchBarWholeKeystrokeWith31PedalsAnd500Effects)->Unit(benchmark::kMillisecond);

// The first keystroke in a bar's lifetime, as a user meets it on every new
// bar: a fresh bar, enabled, its field focused and its popup open with the
// one header, is built outside the timing; typing "d" then fills the popup
// with its first long list and the event loop runs once, as before the next
// frame (ms per first keystroke, against a frame of 16.7 ms at 60 Hz).
void BM_SearchBarFirstKeystrokeWith31PedalsAnd500Effects(benchmark::State& state)
{
    ensureApplication();
    Owner owner;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QWidget>();
        window->resize(320, 64);
        auto* bar = new SearchBarView(window.get());
        bar->setGeometry(0, 0, 288, 32);
        owner.bar = bar;
        bar->setDelegate(&owner);
        bar->setIsEnabled(true);
        window->show();
        SearchTextField* field = bar->searchTextField();
        focusAsByClick(field);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
        state.ResumeTiming();

        QApplication::sendEvent(field, &press);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(bar->suggestionsController()->rowViews().size());

        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(bar->suggestionsController()->rowViews().size());
        bar->suggestionsController()->cancelSuggestions();
        window.reset();
        owner.bar = nullptr;
        // The program's event loop runs after the bar goes: what deleting it
        // posted is delivered then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchBarFirstKeystrokeWith31PedalsAnd500Effects)->Unit(benchmark::kMillisecond);

// One keystroke of the search bar with 31 pedal and 500 effect candidates:
// the entries are built and the popup's rows filled (ms per keystroke,
// against a frame of 16.7 ms at 60 Hz).
void BM_SearchBarKeystrokeWith31PedalsAnd500Effects(benchmark::State& state)
{
    ensureApplication();
    const auto pedals = pedalCandidates();
    const auto effects = effectCandidates();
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
        // Between keystrokes the program's event loop delivers what the fill
        // posted and paints the popup (that cost is the whole keystroke's,
        // measured above). Left undelivered, the events would pile up over
        // the run, as they never do in the program.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    popup.cancelSuggestions();
}
BENCHMARK(BM_SearchBarKeystrokeWith31PedalsAnd500Effects)->Unit(benchmark::kMillisecond);

} // namespace
