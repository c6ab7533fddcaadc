// A knob drag on the editor of a simulated Ruvenna (JSON protocol) and Parrow
// (byte opcode) on the in-process back end: (1) one drag event on the bound
// knob until the value is in the editor model (µs; a frame is 16.7 ms);
// (2) one output pass, from that value to the frame at the pedal (µs; the
// output period is 20 ms); (3) a drag event to the frame at the pedal with the
// model's loops running, mean and worst of 200 drags (ms; one period and one
// frame make 36.7 ms). The in-process Parrow takes a parameter frame only
// after a second's wait for a reply the in-process rig does not give, so its
// frames are measured over JACK by the end-to-end tests, not here.

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include "../SimulatedConnection.h"
#include "BenchApplication.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The pedal, its device object, its editor model wired as the editor panel
// wires it, and a knob view bound to the control `name`.
struct KnobRig {
    KnobRig(const char* modelName, const std::string& name) : sim(modelName, true)
    {
        ensureApplication();
        sim.connection->version(DC::Version(99, 0));
        sim.out->connect(sim.connection);
        sim.start(nullptr);
        device = DeviceFactory::create(sim.connection, nullptr);
        sim.start(std::dynamic_pointer_cast<DC::IMidiInputDevice>(device));
        model = Editor::Factory::getEditor(device, device->getParameterStruct(), device->getCurrentStateIDs(), {});
        model->subscribeToUpdates(
            [weak = std::weak_ptr<DC::BaseDevice>(device)](std::string parameter, std::int32_t v) {
                if (const auto pedal = weak.lock())
                    pedal->setCurrentStateParameter(parameter, v, Source::APP);
            });
        const auto controls = model->getControlList();
        for (const auto& [filed, list] : controls)
            if (!list.empty() && (filed == name || list.front()->controlId == name))
                node = list.front();
        wrapper = std::static_pointer_cast<UIEditorKnob>(EditorBridge::wrap(node));
        knob.reset(NibLoadable::createFromNib<RadialSliderControlView>());
        knob->resize(70, 75);
        knob->setup(std::static_pointer_cast<UIEditorView>(wrapper));
        knob->show();
        QCoreApplication::processEvents();
        parameter = node->controlId;
    }
    ~KnobRig()
    {
        knob.reset();
        wrapper->detachHooks();
        model.reset();
    }

    void event(QEvent::Type type, double up)
    {
        const QPointF at = QPointF(35, 37) - QPointF(0, up);
        QMouseEvent e(type, at, knob->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(knob.get(), &e);
    }
    std::size_t frames() const { return sim.pedal->received().size(); }
    // Waits for a frame after `before`; false after a generous while.
    bool waitForFrame(std::size_t before) const
    {
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (frames() <= before)
            if (Clock::now() > end)
                return false;
            else
                std::this_thread::yield();
        return true;
    }

    BenchRig::SimulatedConnection sim;
    std::shared_ptr<DC::BaseDevice> device;
    std::shared_ptr<Editor::EditorModel> model;
    std::shared_ptr<Editor::Control> node;
    std::shared_ptr<UIEditorKnob> wrapper;
    std::unique_ptr<RadialSliderControlView> knob;
    std::string parameter;
};

void dragEventToModel(benchmark::State& state, const char* modelName, const char* control)
{
    KnobRig rig(modelName, control);
    if (!rig.node) {
        state.SkipWithError("no such knob");
        return;
    }
    rig.event(QEvent::MouseButtonPress, 0);
    double up = 0;
    for (auto _ : state) {
        up = up >= 100 ? 0 : up + 5;
        rig.event(QEvent::MouseMove, up);
        benchmark::DoNotOptimize(rig.node->value.load());
    }
    rig.event(QEvent::MouseButtonRelease, up);
}

void outputPassToFrame(benchmark::State& state, const char* modelName, const char* control)
{
    KnobRig rig(modelName, control);
    if (!rig.node) {
        state.SkipWithError("no such knob");
        return;
    }
    std::int32_t value = 10;
    for (auto _ : state) {
        value = value == 10 ? 20 : 10;
        const auto before = rig.frames();
        rig.device->setCurrentStateParameter(rig.parameter, value, Source::APP);
        if (!rig.waitForFrame(before)) {
            state.SkipWithError("no frame reached the pedal");
            return;
        }
    }
}

void dragToPedal(benchmark::State& state, const char* modelName, const char* control)
{
    KnobRig rig(modelName, control);
    if (!rig.node) {
        state.SkipWithError("no such knob");
        return;
    }
    double worst = 0;
    double total = 0;
    int drags = 0;
    for (auto _ : state) {
        for (int drag = 0; drag < 200; ++drag) {
            rig.event(QEvent::MouseButtonPress, 0);
            const auto before = rig.frames();
            const auto sent = Clock::now();
            rig.event(QEvent::MouseMove, 20 + (drag % 2) * 20);
            if (!rig.waitForFrame(before)) {
                state.SkipWithError("no frame reached the pedal");
                return;
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            worst = std::max(worst, ms);
            total += ms;
            ++drags;
            rig.event(QEvent::MouseButtonRelease, 20);
        }
    }
    state.counters["mean_ms"] = total / std::max(1, drags);
    state.counters["worst_ms"] = worst;
}

BENCHMARK_CAPTURE(dragEventToModel, Ruvenna, "Ruvenna", "Spring")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dragEventToModel, Parrow, "Parrow", "14")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(outputPassToFrame, Ruvenna, "Ruvenna", "Spring")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(dragToPedal, Ruvenna, "Ruvenna", "Spring")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
