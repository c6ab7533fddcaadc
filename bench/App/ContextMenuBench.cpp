#include "UI/Common/Widgets/ContextMenu/MenuConstructor.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenuDelegate.h"
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"

#include <QApplication>
#include <QMainWindow>
#include <QObject>

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A screen that ignores every action.
class IdleScreen : public QObject, public OrvelContextMenuDelegate {
public:
    void uploadTo(OrvelMenuItem*) override {}
    void rename(OrvelMenuItem*) override {}
    void copy(OrvelMenuItem*) override {}
    void paste(OrvelMenuItem*) override {}
    void duplicate(OrvelMenuItem*) override {}
    void deleteItem(OrvelMenuItem*) override {}
    void deleteAll(OrvelMenuItem*) override {}
    void deletePermanently(OrvelMenuItem*) override {}
    void restore(OrvelMenuItem*) override {}
    void createNewFolder(OrvelMenuItem*) override {}
    void closePedal(OrvelMenuItem*) override {}
    void readFromPedal(OrvelMenuItem*) override {}
};

// Building one menu, showing it in a main window as a right click does and
// laying it out (µs per menu; a frame at 60 Hz is 16,700 µs).
template <class Make>
void buildAndShow(benchmark::State& state, Make make)
{
    ensureApplication();
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(1200, 800);
    window.show();
    IdleScreen screen;
    for (auto _ : state) {
        std::unique_ptr<OrvelContextMenu> menu(make(screen));
        menu->showMenu(QPointF(300, 200), window.centralWidget());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(menu->items().back()->geometry());
        // Taken off again without the close animation.
        menu->setParent(nullptr);
        menu.reset();
        // The program's event loop runs after a menu goes: what showing and
        // deleting it posted is delivered then, not left to pile up over the
        // run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void BM_ShowPresetMenu(benchmark::State& state)
{
    buildAndShow(state, [](IdleScreen& screen) {
        return MenuConstructor::createPresetMenu(&screen, &screen, {true, true, false, true, true, true});
    });
}
BENCHMARK(BM_ShowPresetMenu)->Unit(benchmark::kMicrosecond);

void BM_ShowDeletedNodeMenu(benchmark::State& state)
{
    buildAndShow(state, [](IdleScreen& screen) { return MenuConstructor::createDeletedNodeMenu(&screen, &screen); });
}
BENCHMARK(BM_ShowDeletedNodeMenu)->Unit(benchmark::kMicrosecond);

} // namespace
