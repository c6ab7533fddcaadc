#include "Audio/FLACConverter.h"
#include "Audio/Normalisation/WavNormalize.h"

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

// A private folder holding a 10 s (or `seconds`), 44.1 kHz, 16-bit stereo WAV
// file of a decaying noise burst: an impulse response as users drop them.
struct Fixture {
    std::string folder;
    std::string wav;

    explicit Fixture(std::uint32_t seconds = 10)
    {
        char pattern[] = "/tmp/orvel-audio-bench-XXXXXX";
        folder = mkdtemp(pattern);
        wav = folder + "/response.wav";
        const std::uint32_t rate = 44100, frames = seconds * rate, bytes = frames * 4;
        std::ofstream out(wav, std::ios::binary);
        out << "RIFF";
        put(out, 36 + bytes, 4);
        out << "WAVEfmt ";
        put(out, 16, 4);
        put(out, 1, 2);
        put(out, 2, 2);
        put(out, rate, 4);
        put(out, rate * 4, 4);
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
                    static_cast<std::uint16_t>(static_cast<std::int16_t>(20000.0 * noise * std::exp(-1.0 * i / rate))),
                    2);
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

// The same conversion by the ffmpeg program, for comparison.
void BM_WavToFlac10sByFfmpegCommand(benchmark::State& state)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
        state.SkipWithError("skipped: the ffmpeg program is not installed");
        return;
    }
    Fixture fixture;
    const std::string command =
        "ffmpeg -v error -y -i '" + fixture.wav +
        "' -ar 48000 -ac 2 -c:a flac -sample_fmt s32 -bits_per_raw_sample 24 -frame_size 4096 '" + fixture.folder +
        "/out.flac'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
    state.SetLabel("ms per 10 s stereo file, process start included");
}
BENCHMARK(BM_WavToFlac10sByFfmpegCommand)->Unit(benchmark::kMillisecond);

// What one dropped WAV file costs before its upload starts: its gain, then its conversion.
void BM_GainAndConversion10s(benchmark::State& state)
{
    Fixture fixture;
    const std::string prefix = fixture.folder + "/log";
    const std::string out = fixture.folder + "/converted.flac";
    for (auto _ : state) {
        benchmark::DoNotOptimize(WavNormalizationGainCompute(fixture.wav, prefix));
        std::string error;
        benchmark::DoNotOptimize(FLACConvert(fixture.wav, out, error));
    }
    state.SetLabel("ms per 10 s stereo file");
}
BENCHMARK(BM_GainAndConversion10s)->Unit(benchmark::kMillisecond);

void BM_NormalisationGain10s(benchmark::State& state)
{
    Fixture fixture;
    const std::string prefix = fixture.folder + "/log";
    for (auto _ : state)
        benchmark::DoNotOptimize(WavNormalizationGainCompute(fixture.wav, prefix));
    state.SetLabel("ms per 10 s stereo file, channel dumps included");
}
BENCHMARK(BM_NormalisationGain10s)->Unit(benchmark::kMillisecond);

// The measure of a file of ten minutes, far beyond any impulse response: the
// work grows with the length, not with its square, since the noise it is
// measured with stops growing at kLongestMeasureNoise values.
void BM_NormalisationGain10min(benchmark::State& state)
{
    Fixture fixture(600);
    for (auto _ : state)
        benchmark::DoNotOptimize(WavNormalizationGainCompute(fixture.wav, ""));
    state.SetLabel("s per 10 min stereo file, no dumps");
}
BENCHMARK(BM_NormalisationGain10min)->Unit(benchmark::kSecond)->Iterations(1);

// What the upload does with such a file instead: its length, read from its
// header, refuses it before any of it is decoded.
void BM_LengthCheckOf10minFile(benchmark::State& state)
{
    Fixture fixture(600);
    for (auto _ : state)
        benchmark::DoNotOptimize(audioFileDuration(fixture.wav));
    state.SetLabel("ms per 10 min file");
}
BENCHMARK(BM_LengthCheckOf10minFile)->Unit(benchmark::kMillisecond);

} // namespace
