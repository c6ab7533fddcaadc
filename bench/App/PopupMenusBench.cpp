#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenuWithTextField.h"
#include "UI/Common/Widgets/Popups/DropDownMenu.h"

#include <QApplication>

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

// Building and laying out the drop-down of a MIDI channel list of 128
// channels, as the editor's list control opens it (µs per menu; a frame at
// 60 Hz is 16,700 µs).
void BM_BuildDropDownMenuOf128Choices(benchmark::State& state)
{
    ensureApplication();
    DropDownMenu::Choices channels;
    for (int channel = 0; channel < 128; ++channel)
        channels.emplace(channel, DropDownMenu::Choice{QStringLiteral("channel %1").arg(channel + 1), true, nullptr});
    for (auto _ : state) {
        auto menu = std::make_unique<DropDownMenu>(140, channels, true, std::set<int>{0});
        menu->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(menu->rows().back()->geometry());
        menu.reset();
        // The program's event loop runs after a menu goes: what showing and
        // deleting it posted is delivered then, not left to pile up over the
        // run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BuildDropDownMenuOf128Choices)->Unit(benchmark::kMicrosecond);

// One keystroke in the search row of a choice list of 31 pedal models: the
// list narrows and the menu refits (µs per keystroke).
void BM_FilterChoiceListOf31OnOneKeystroke(benchmark::State& state)
{
    ensureApplication();
    ChoiceListExpandMenu::Choices models;
    for (int model = 0; model < 31; ++model)
        models.emplace(model, ChoiceListExpandMenu::Choice{QStringLiteral("Model %1").arg(model), true, nullptr});
    ChoiceListExpandMenuWithTextField menu(200, models, {});
    menu.show();
    OrvelTextField* field = menu.textField();
    // Typing "mod", then deleting it again, one keystroke at a time.
    const std::array<QString, 6> texts{QStringLiteral("m"),  QStringLiteral("mo"), QStringLiteral("mod"),
                                       QStringLiteral("mo"), QStringLiteral("m"),  QString()};
    std::size_t next = 0;
    for (auto _ : state) {
        field->setText(texts[next]);
        menu.controlTextDidChange(field);
        next = (next + 1) % texts.size();
        benchmark::DoNotOptimize(menu.height());
    }
}
BENCHMARK(BM_FilterChoiceListOf31OnOneKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
