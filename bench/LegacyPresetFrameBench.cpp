// Building one 650-byte preset-image frame of a byte-opcode pedal with its
// checksum, and reading one back into a preset.

#include "ByteOpcode.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "Models/DCPreset.h"

#include <benchmark/benchmark.h>

namespace {

// Makes the same image on every call. Bytes that no step below sets stay zero.
Bytes storedImage()
{
    Bytes image(Legacy::PresetImageSize, 0);
    image[0] = 'b';
    // The mask keeps each value within seven bits, as SysEx data must be: position 18 gives 126,
    // and position 19 gives 133, which wraps to 5.
    for (std::size_t i = 3; i < 626; ++i)
        image[i] = static_cast<unsigned char>((i * 7) & 0x7F);
    for (std::size_t i = 626; i < 642; ++i)
        image[i] = 'A';
    return image;
}

void BM_BuildPresetImageFrame(benchmark::State& state)
{
    // The image and command are made once, so only getData is timed.
    LegacySetPresetCommand command(17, storedImage());
    command.fidpid = 0x1201;
    for (auto _ : state) {
        Bytes frame = command.getData();
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildPresetImageFrame)->Unit(benchmark::kMicrosecond);

void BM_ReadPresetImageFrame(benchmark::State& state)
{
    const Bytes frame = PedalSim::ByteOpcode::frame(0x1202, storedImage());
    for (auto _ : state) {
        // Both steps are timed: parsing the raw frame, then turning the parsed command into a
        // preset.
        const LegacyMidiCommand read(frame);
        const LegacyGetPresetCommand reply(read);
        benchmark::DoNotOptimize(reply.preset.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadPresetImageFrame)->Unit(benchmark::kMicrosecond);

} // namespace
