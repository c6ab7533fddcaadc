// Building the editor view of a pedal from its editor model's wrapper tree,
// as the editor panel does when the pedal first appears (ms per editor; a
// user notices a delay of 100 ms after the pedal appears).

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "Editor/EditorFactory.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorView.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QApplication>

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void editorView(benchmark::State& state, DC::DeviceType type)
{
    ensureApplication();
    std::shared_ptr<DC::BaseDevice> device;
    if (type == DC::CendralJQ)
        device = DC::DCDevice::createVirtualPedal(type, 0);
    else
        device = DC::BaseDevice::createVirtualPedal(type, 0);
    auto pedal = std::make_shared<DC::BaseDevice>();
    pedal->setName(DC::DeviceTypes::getName(type, false));
    pedal->fidpid(DC::DeviceTypes::FidPidFromType(type));
    auto model = Editor::Factory::getEditor(pedal, device->getParameterStruct(), device->getCurrentStateIDs(), {});
    for (auto _ : state) {
        // The wrapper tree is made for each editor, as the presenter does.
        std::unique_ptr<EditorView> view(NibLoadable::createFromNib<EditorView>());
        view->setupWithModel(EditorModelWrapper::initFromCore(model));
        benchmark::DoNotOptimize(view->pages().size());
        view.reset();
    }
    model.reset();
    if (auto* json = dynamic_cast<DC::DCDevice*>(device.get()))
        json->stopInteractions();
}

BENCHMARK_CAPTURE(editorView, Ruvenna, DC::Ruvenna)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(editorView, ParrowJQ, DC::ParrowJQ)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(editorView, CendralJQ, DC::CendralJQ)->Unit(benchmark::kMillisecond);

} // namespace
