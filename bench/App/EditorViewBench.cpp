// Building and showing the editor view of a pedal through the editor panel,
// as when the pedal first appears (ms per editor; a user notices a delay of
// 100 ms after the pedal appears), and switching the panel between two pedals
// whose editors it has built (ms per switch, against a frame of 16.7 ms at
// 60 Hz), and showing a Parrow JQ machine type for the first time, whose
// knobs its group builds then (ms per first showing, against a frame). Each
// step ends when the event loop has nothing left to deliver: the queued page
// selection, the layouts, the repaint of the editor shown, the deferred
// deletes. A dropped editor goes as the panel lets it go, through the event
// loop's deferred delete, outside the timing.

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModelViews.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorPanelProtocols.h"
#include "UI/Controllers/EditorPanel/EditorView.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include "BenchApplication.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// A pedal of a model with its editor model, as the engine keeps them.
struct Pedal {
    explicit Pedal(DC::DeviceType type)
    {
        if (type == DC::CendralJQ)
            device = DC::DCDevice::createVirtualPedal(type, 0);
        else
            device = DeviceFactory::createVirtualPedal(type, 0);
        auto pedal = std::make_shared<DC::BaseDevice>();
        pedal->setName(DC::DeviceTypes::getName(type, false));
        pedal->fidpid(DC::DeviceTypes::FidPidFromType(type));
        model = Editor::Factory::getEditor(pedal, device->getParameterStruct(), device->getCurrentStateIDs(), {});
    }
    ~Pedal()
    {
        model.reset();
        if (auto* json = dynamic_cast<DC::DCDevice*>(device.get()))
            json->stopInteractions();
    }
    Pedal(const Pedal&) = delete;
    Pedal& operator=(const Pedal&) = delete;

    std::shared_ptr<DC::BaseDevice> device;
    std::shared_ptr<Editor::EditorModel> model;
};

// Counts what the application delivers, timers aside, and the paints of the
// widgets under `watched`.
class Deliveries : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            return false;
        ++delivered;
        if (event->type() == QEvent::Paint && watched) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget && (widget == watched || watched->isAncestorOf(widget)))
                ++paints;
        }
        return false;
    }
    int delivered = 0;
    int paints = 0;
    QPointer<QWidget> watched;
};

// Runs the event loop until a turn delivers nothing: one turn delivers only
// what was posted before it began, and the page an editor shows, its layout
// and its repaint come one after the other. Returns the paints of the widgets
// under `watched` meanwhile.
int runEventLoop(QWidget* watched = nullptr)
{
    Deliveries deliveries;
    deliveries.watched = watched;
    qApp->installEventFilter(&deliveries);
    do {
        deliveries.delivered = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    } while (deliveries.delivered > 0);
    qApp->removeEventFilter(&deliveries);
    return deliveries.paints;
}

// A new editor view of the model in the panel, its wrapper tree made as the
// presenter makes it, shown, with the event loop run.
EditorView* buildAndShow(QWidget& panel, const std::shared_ptr<Editor::EditorModel>& model)
{
    auto* view = NibLoadable::createFromNib<EditorView>();
    view->setupWithModel(EditorModelWrapper::initFromCore(model));
    view->setParent(&panel);
    view->setGeometry(panel.rect());
    view->show();
    runEventLoop(view);
    return view;
}

// The presenter's side of the panel: a new wrapper tree of each pedal's model.
class Output : public EditorOutput {
public:
    std::shared_ptr<EditorModelWrapper> getEditor(const QString& key) override
    {
        const auto found = pedals.find(key);
        return found == pedals.end() ? nullptr : EditorModelWrapper::initFromCore(found->second->model);
    }
    std::map<QString, std::unique_ptr<Pedal>> pedals;
};

void editorView(benchmark::State& state, DC::DeviceType type)
{
    ensureApplication();
    const QString key = QStringLiteral("pedal");
    Output output;
    output.pedals.emplace(key, std::make_unique<Pedal>(type));
    EditorPanelViewController panel;
    panel.setOutput(&output);
    panel.resize(1000, 360);
    panel.show();
    runEventLoop();
    int paints = 0;
    for (auto _ : state) {
        panel.showEditor(key);
        paints += runEventLoop(panel.currentEditor()) > 0 ? 1 : 0;
        state.PauseTiming();
        // As a dropped cache leaves it: the panel forgets the view, which goes
        // at the event loop's next turn.
        panel.removeEditor(key);
        if (auto* view = panel.currentEditor())
            view->deleteLater();
        runEventLoop();
        state.ResumeTiming();
    }
    // The share of the editors shown that painted before the step ended: 1.
    state.counters["painted"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(editorView, Ruvenna, DC::Ruvenna)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(editorView, ParrowJQ, DC::ParrowJQ)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(editorView, CendralJQ, DC::CendralJQ)->Unit(benchmark::kMillisecond);

// Channel 1's machine group of a Parrow JQ shown in another machine type for
// the first time; a new editor is built and shown (on channel 1's general
// page, the machine group at its first machine) before each turn.
void editorMachineFirstShown(benchmark::State& state, std::int32_t machine)
{
    ensureApplication();
    const Pedal pedal(DC::ParrowJQ);
    const auto machines = std::dynamic_pointer_cast<Editor::Group>(
        pedal.model->centralView->childs.at(0)->childs.at(0)->childs.at(1)->childs.at(0));
    if (!machines) {
        state.SkipWithError("no machine group");
        return;
    }
    QWidget panel;
    panel.resize(EditorView::editorWidth, 360);
    panel.show();
    runEventLoop();
    for (auto _ : state) {
        state.PauseTiming();
        machines->setState(0);
        auto* view = buildAndShow(panel, pedal.model);
        state.ResumeTiming();
        machines->setState(machine);
        runEventLoop();
        state.PauseTiming();
        view->deleteLater();
        runEventLoop();
        state.ResumeTiming();
    }
}

// A machine of four knobs, and the multi machine, of many more.
BENCHMARK_CAPTURE(editorMachineFirstShown, Reverb, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(editorMachineFirstShown, Multi, 11)->Unit(benchmark::kMillisecond);

// The panel showing the other of two pedals whose editors it has built.
void editorSwitch(benchmark::State& state, DC::DeviceType first, DC::DeviceType second)
{
    ensureApplication();
    Output output;
    output.pedals.emplace(QStringLiteral("first"), std::make_unique<Pedal>(first));
    output.pedals.emplace(QStringLiteral("second"), std::make_unique<Pedal>(second));
    EditorPanelViewController panel;
    panel.setOutput(&output);
    panel.resize(1000, 360);
    panel.show();
    for (const auto* key : {"first", "second"}) {
        panel.showEditor(QString::fromLatin1(key));
        runEventLoop();
    }
    bool toFirst = true;
    int paints = 0;
    for (auto _ : state) {
        panel.showEditor(toFirst ? QStringLiteral("first") : QStringLiteral("second"));
        paints += runEventLoop(panel.currentEditor()) > 0 ? 1 : 0;
        toFirst = !toFirst;
    }
    state.counters["editors_built"] = panel.cache().count();
    state.counters["painted"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(editorSwitch, ParrowJQAndCendralJQ, DC::ParrowJQ, DC::CendralJQ)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(editorSwitch, RuvennaAndParrowJQ, DC::Ruvenna, DC::ParrowJQ)->Unit(benchmark::kMillisecond);

} // namespace
