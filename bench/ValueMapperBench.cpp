/*
 * Times the turning of a parameter's number into text, through a mapper from ValueMapperFactory or
 * by name through ValueConverter, and the making of a mapper on its own. The mapper and the
 * converter are made before their loops, so these measure the conversion alone.
 */
#include "Registry/ValueConverter.h"
#include "Registry/ValueMapper.h"

#include <benchmark/benchmark.h>

namespace {

void mapValue(benchmark::State& state, std::uint16_t fidpid, const char* name)
{
    const auto group = ValueMapperFactory::createMapper(fidpid, name);
    std::int32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(group.withUnit->map(value, -1));
        // The mask takes 255 + 1 = 256 back to 0, so the input stays within 0 to 255 however many
        // iterations run, and successive calls convert different values.
        value = (value + 1) & 0xFF;
    }
}

// Value to text through a parameter's display mapper (ns per conversion).
BENCHMARK_CAPTURE(mapValue, DecibelList, std::uint16_t(0x1201), "Boost");
BENCHMARK_CAPTURE(mapValue, TextList, std::uint16_t(0x1201), "Sample rate");
BENCHMARK_CAPTURE(mapValue, LevelTrim, std::uint16_t(0x1303), "Level Trim");
BENCHMARK_CAPTURE(mapValue, LagTime, std::uint16_t(0x1705), "Lag Time");
BENCHMARK_CAPTURE(mapValue, TableInterpolation, std::uint16_t(0x1901), "Pre-Delay");
BENCHMARK_CAPTURE(mapValue, Default, std::uint16_t(0x1304), "Gain");

void createMapper(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ValueMapperFactory::createMapper(0x1802, "[2]MULTI CONFIG[7].CUTOFF"));
}
BENCHMARK(createMapper);

void converterTranslate(benchmark::State& state)
{
    const ValueConverter converter;
    std::int32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(converter.translate("Level Trim", value));
        value = (value + 1) & 0xFF;
    }
}
BENCHMARK(converterTranslate);

} // namespace
