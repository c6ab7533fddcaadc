#include "Audio/Normalisation/WhiteNoiseConvolver.h"

#include "Audio/Normalisation/FFTConvolver.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int kBlockSize = 16384;
// For a response longer than the longest noise: fewer partitions of the
// noise, for fewer products per sample, at a slightly larger transform.
constexpr int kLongBlockSize = 65536;

// Each thread draws from a generator of its own, so that a computation on one
// thread never shifts another's noise and nothing else in the process is
// re-seeded.
std::mt19937& generator()
{
    thread_local std::mt19937 engine;
    return engine;
}

} // namespace

float noiseFromDraw(std::int32_t r) { return 2.0f * (static_cast<float>(r) / 2147483648.0f - 0.5f); }

void seedNoise(std::uint32_t seed) { generator().seed(seed); }

float randsamp() { return noiseFromDraw(static_cast<std::int32_t>(generator()() >> 1)); }

float convolutionPeak(const float* x, const float* h, int n) { return convolutionPeak(x, n, h, n, nullptr); }

float convolutionPeak(const float* x, int nx, const float* h, int nh, const std::atomic<bool>* cancelled, int blockSize)
{
    if (nx <= 0 || nh <= 0 || blockSize <= 0)
        return 0.0f;
    FFTConvolver convolver;
    convolver.init(static_cast<std::size_t>(blockSize), h, static_cast<std::size_t>(nh));

    std::vector<float> in(static_cast<std::size_t>(blockSize)), out(static_cast<std::size_t>(blockSize));
    float peak = -std::numeric_limits<float>::infinity();
    const long total = static_cast<long>(nx) + nh - 1;
    long produced = 0;
    long consumed = 0;
    while (produced < total) {
        if (cancelled && cancelled->load())
            return 0.0f;
        const int piece = static_cast<int>(std::min<long>(blockSize, total - produced));
        const int fresh = static_cast<int>(std::min<long>(blockSize, nx - consumed));
        std::fill(in.begin(), in.end(), 0.0f);
        if (fresh > 0)
            std::copy(x + consumed, x + consumed + fresh, in.begin());
        consumed += std::max(fresh, 0);
        convolver.process(in.data(), out.data(), static_cast<std::size_t>(piece));
        for (int i = 0; i < piece; ++i)
            if (out[static_cast<std::size_t>(i)] > peak)
                peak = out[static_cast<std::size_t>(i)];
        produced += piece;
    }
    return peak;
}

float WhiteNoiseConvolver(const float* buffer, int length, const std::atomic<bool>* cancelled)
{
    if (length <= 0)
        return 0.0f;
    // The noise's first values are those a response of its length has always
    // been measured with: the same draws of the same seed.
    seedNoise(static_cast<std::uint32_t>(std::time(nullptr)));
    std::vector<float> noise(static_cast<std::size_t>(std::min(length, kLongestMeasureNoise)));
    for (float& value : noise)
        value = randsamp();
    return convolutionPeak(buffer, length, noise.data(), static_cast<int>(noise.size()), cancelled,
                           length <= kLongestMeasureNoise ? kBlockSize : kLongBlockSize);
}
