#include "DeviceManager/Audio/FLACConverter.h"
#include "DeviceManager/Audio/Normalisation/WavNormalize.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A private folder holding a 10 s, 48 kHz, 16-bit stereo WAV file of a decaying noise burst.
struct Fixture {
    std::string folder;
    std::string wav;

    Fixture()
    {
        char pattern[] = "/tmp/orvel-audio-bench-XXXXXX";
        folder = mkdtemp(pattern);
        wav = folder + "/response.wav";
        const std::uint32_t frames = 480000, bytes = frames * 4;
        std::ofstream out(wav, std::ios::binary);
        out << "RIFF";
        put(out, 36 + bytes, 4);
        out << "WAVEfmt ";
        put(out, 16, 4);
        put(out, 1, 2);
        put(out, 2, 2);
        put(out, 48000, 4);
        put(out, 48000 * 4, 4);
        put(out, 4, 2);
        put(out, 16, 2);
        out << "data";
        put(out, bytes, 4);
        std::uint32_t seed = 12345;
        for (std::uint32_t i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) {
                seed = seed * 1664525u + 1013904223u;
                const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
                put(out,
                    static_cast<std::uint16_t>(static_cast<std::int16_t>(20000.0 * noise * std::exp(-i / 48000.0))), 2);
            }
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

void BM_WavToFlac10s(benchmark::State& state)
{
    Fixture fixture;
    const std::string out = fixture.folder + "/converted.flac";
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(FLACConvert(fixture.wav, out, error));
    }
    state.SetLabel("ms per 10 s stereo file");
}
BENCHMARK(BM_WavToFlac10s)->Unit(benchmark::kMillisecond);

void BM_NormalisationGain10s(benchmark::State& state)
{
    Fixture fixture;
    const std::string prefix = fixture.folder + "/log";
    for (auto _ : state)
        benchmark::DoNotOptimize(WavNormalizationGainCompute(fixture.wav, prefix));
    state.SetLabel("ms per 10 s stereo file, channel dumps included");
}
BENCHMARK(BM_NormalisationGain10s)->Unit(benchmark::kMillisecond);

} // namespace
