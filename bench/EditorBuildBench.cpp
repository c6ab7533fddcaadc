// Building an editor through the factory, per model (µs per editor). Each
// editor is released inside the timing, its two loop threads included.

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "Editor/EditorFactory.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void compactEditor(benchmark::State& state, DC::DeviceType type)
{
    auto pedal = std::make_shared<DC::BaseDevice>();
    pedal->setName(DC::DeviceTypes::getName(type, false));
    pedal->fidpid(DC::DeviceTypes::FidPidFromType(type));
    const auto virtualPedal = DeviceFactory::createVirtualPedal(type, 0);
    const auto parameters = virtualPedal->getParameterStruct();
    const auto values = virtualPedal->getCurrentStateIDs();
    for (auto _ : state)
        benchmark::DoNotOptimize(Editor::Factory::getEditor(pedal, parameters, values, {}));
}

// The Parrow JQ (0x1802), the largest editor: both channels with their twelve
// machine views each and the MULTI pages.
void parrowJQEditor(benchmark::State& state) { compactEditor(state, DC::ParrowJQ); }
BENCHMARK(parrowJQEditor)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(compactEditor, Osmuth, DC::Osmuth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Ruvenna, DC::Ruvenna)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Hathervane, DC::Hathervane)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Moorvale, DC::Moorvale)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Nimbrel, DC::Nimbrel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Dunmarch, DC::Dunmarch)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Quor, DC::Quor)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Lirra, DC::Lirra)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Wexley, DC::Wexley)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Tobb, DC::Tobb)->Unit(benchmark::kMicrosecond);

// ---- Cendral JQ (0x1801), against a virtual Cendral JQ's own parameter list ----
void cendralJQEditor(benchmark::State& state)
{
    const auto device = DC::DCDevice::createVirtualPedal(DC::CendralJQ, 0);
    const auto parameters = device->getParameterStruct();
    for (auto _ : state)
        benchmark::DoNotOptimize(Editor::Factory::getEditor(device, parameters, {}, {}));
    device->stopInteractions();
}
BENCHMARK(cendralJQEditor)->Unit(benchmark::kMicrosecond);

} // namespace

// The Kavrinth-platform pedals' editors, built the same way.
BENCHMARK_CAPTURE(compactEditor, Parrow, DC::Parrow)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Tessaly, DC::Tessaly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compactEditor, Cendral, DC::Cendral)->Unit(benchmark::kMicrosecond);
