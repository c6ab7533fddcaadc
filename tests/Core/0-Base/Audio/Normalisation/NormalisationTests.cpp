#include "Audio/Normalisation/FFTConvolver.h"
#include "Audio/Normalisation/WavNormalize.h"
#include "Audio/Normalisation/WhiteNoiseConvolver.h"

#include "Core/TestSupport/AudioFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace AudioFixtures;

std::vector<float> randomValues(std::size_t n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(engine);
    return v;
}

std::vector<double> directConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y(x.size() + h.size() - 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f)
            for (std::size_t j = 0; j < h.size(); ++j)
                y[i + j] += static_cast<double>(x[i]) * h[j];
    return y;
}

// Fed in pieces that start and end anywhere in a block, the convolver gives
// the linear convolution sample for sample, over many partitions.
TEST(FFTConvolver, GivesTheLinearConvolutionForAnyPieceLengths)
{
    const auto h = randomValues(300, 1); // five partitions of 64, the last one short
    auto x = randomValues(1000, 2);
    x.resize(1000 + 299, 0.0f);
    const auto expected = directConvolution(std::vector<float>(x.begin(), x.begin() + 1000), h);

    FFTConvolver convolver;
    ASSERT_TRUE(convolver.init(64, h.data(), h.size()));
    std::vector<float> y(x.size());
    std::size_t at = 0;
    for (std::size_t piece : {1, 63, 64, 100, 7, 500, 265, 299}) {
        convolver.process(x.data() + at, y.data() + at, piece);
        at += piece;
    }
    ASSERT_EQ(at, x.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i)
        worst = std::max(worst, std::abs(y[i] - expected[i]));
    EXPECT_LT(worst, 1e-4);

    // A new response starts from a clean history.
    const float one = 1.0f;
    ASSERT_TRUE(convolver.init(64, &one, 1));
    float out[3];
    convolver.process(x.data(), out, 3);
    EXPECT_FLOAT_EQ(out[2], x[2]);
}

TEST(FFTConvolver, EmptyResponseGivesSilenceAndBlockZeroIsRefused)
{
    FFTConvolver convolver;
    EXPECT_FALSE(convolver.init(0, nullptr, 0));
    ASSERT_TRUE(convolver.init(16, nullptr, 0));
    const float in[4] = {1, 2, 3, 4};
    float out[4] = {9, 9, 9, 9};
    convolver.process(in, out, 4);
    EXPECT_EQ(std::count(out, out + 4, 0.0f), 4);
}

// Over three pieces of 16384 outputs, the peak found is the convolution's;
// sparse inputs keep the reference cheap and put peaks at piece borders.
TEST(WhiteNoiseConvolver, PeakIsThatOfTheWholeConvolution)
{
    const int n = 20000;
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> impulses;
        int loudAt; // a tap of h made large, or -1
    };
    const Case cases[] = {
        {"impulses at block borders", {{0, 0.5f}, {16383, 1.0f}, {16384, -0.75f}, {19999, 0.25f}}, -1},
        {"peak in the last piece", {{19999, 1.0f}, {3, 0.1f}}, 19990},
        {"peak at the first output", {{0, 1.0f}}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto h = randomValues(n, 7);
        if (test.loudAt >= 0)
            h[static_cast<std::size_t>(test.loudAt)] = 5.0f;
        std::vector<float> x(n, 0.0f);
        for (auto [at, value] : test.impulses)
            x[static_cast<std::size_t>(at)] = value;
        const auto y = directConvolution(x, h);
        const double expected = *std::max_element(y.begin(), y.end());
        EXPECT_NEAR(convolutionPeak(x.data(), h.data(), n), expected, 1e-4);
    }
    EXPECT_EQ(convolutionPeak(nullptr, nullptr, 0), 0.0f);
}

TEST(WhiteNoiseConvolver, NoiseValuesSpanMinusOneToOne)
{
    const std::pair<std::int32_t, float> cases[] = {
        {0, -1.0f}, {1073741824, 0.0f}, {2147483647, 1.0f}, {2147483584, 1.0f}, {2147483583, 1.0f - 1.0f / 8388608.0f},
    };
    for (auto [r, value] : cases)
        EXPECT_EQ(noiseFromDraw(r), value) << r;
}

// Runs `work` until it starts and ends within one second of the clock; the
// second it ran in.
template <typename Work>
std::time_t withinOneSecond(Work work)
{
    for (;;) {
        const std::time_t before = std::time(nullptr);
        work();
        if (std::time(nullptr) == before)
            return before;
    }
}

// The measure seeds its noise with the clock's second when it starts: the
// largest of the first `count` noise values of any second from just before
// `work` to just after it, the one that is nearest `peak`. However long the
// work takes on a loaded machine, the second it started in is among them.
template <typename Work>
float nearestLargestNoise(Work work, int count, float& peak)
{
    const std::time_t first = std::time(nullptr);
    peak = work();
    const std::time_t last = std::time(nullptr);
    float nearest = -2.0f;
    for (std::time_t second = first; second <= last; ++second) {
        seedNoise(static_cast<std::uint32_t>(second));
        float largest = -2.0f;
        for (int i = 0; i < count; ++i)
            largest = std::max(largest, randsamp());
        if (std::abs(largest - peak) < std::abs(nearest - peak))
            nearest = largest;
    }
    return nearest;
}

// An impulse gives the noise itself, so the peak is the noise's largest value.
TEST(WhiteNoiseConvolver, ImpulseGivesTheLargestNoiseValue)
{
    std::vector<float> impulse(30000, 0.0f);
    impulse[0] = 1.0f;
    float peak = 0.0f;
    const float largest = nearestLargestNoise([&] { return WhiteNoiseConvolver(impulse.data(), 30000); }, 30000, peak);
    EXPECT_NEAR(peak, largest, 1e-5);
    EXPECT_GT(peak, 0.99f);
}

// A response longer than the longest noise is measured with that much noise
// only: two impulses the noise's length apart each give the noise once, and
// their outputs never overlap (with noise as long as the response they would
// add up, to nearly 2). A cancel stops the measure.
TEST(WhiteNoiseConvolver, ALongResponseIsMeasuredWithTheLongestNoise)
{
    const int n = kLongestMeasureNoise + 20000;
    std::vector<float> response(static_cast<std::size_t>(n), 0.0f);
    response[0] = 1.0f;
    response[kLongestMeasureNoise] = 1.0f;
    float peak = 0.0f;
    const float largest =
        nearestLargestNoise([&] { return WhiteNoiseConvolver(response.data(), n); }, kLongestMeasureNoise, peak);
    EXPECT_NEAR(peak, largest, 1e-5);

    const std::atomic<bool> cancelled{true};
    EXPECT_EQ(WhiteNoiseConvolver(response.data(), n, &cancelled), 0.0f);
}

class NormalisationGain : public ::testing::Test {
protected:
    TempFolder folder;
    std::string dumpPrefix() const { return folder.file("log"); }

    std::string impulseWav(bool silentRight, int frames = 48000)
    {
        std::vector<double> values(static_cast<std::size_t>(2 * frames), 0.0);
        values[0] = 1.0;
        values[1] = silentRight ? 0.0 : 1.0;
        const std::string path = folder.file("impulse.wav");
        writeWav(path, {48000, 2, SampleType::Float32}, values);
        return path;
    }
};

TEST_F(NormalisationGain, UnitImpulseGivesAboutOneAndTheSameSecondTheSameGain)
{
    const std::string wav = impulseWav(false);
    float first = 0.0f, second = 0.0f;
    withinOneSecond([&] {
        first = WavNormalizationGainCompute(wav, dumpPrefix());
        second = WavNormalizationGainCompute(wav, dumpPrefix());
    });
    EXPECT_GE(first, 1.0f);
    EXPECT_LT(first, 1.001f);
    EXPECT_EQ(first, second);
}

TEST_F(NormalisationGain, UnreadableOrSilentAudioGivesMinusOne)
{
    std::ofstream(folder.file("notes.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nNo sound here\n\n";
    writeWav(folder.file("empty.wav"), {48000, 2, SampleType::Float32}, {});
    const std::string cases[] = {impulseWav(true), folder.file("notes.srt"), folder.file("missing.wav"),
                                 folder.file("empty.wav")};
    for (const std::string& path : cases)
        EXPECT_EQ(WavNormalizationGainCompute(path, dumpPrefix()), -1.0f) << path;
}

// The decoded channels are dumped in the private folder, one line per frame; a
// mono file's two channels are the same upmix.
TEST_F(NormalisationGain, DumpsBothChannelsInAPrivateFolder)
{
    writeWav(folder.file("mono.wav"), {44100, 1, SampleType::Int16}, sines(4410, 1));
    EXPECT_GT(WavNormalizationGainCompute(folder.file("mono.wav"), dumpPrefix()), 0.0f);

    std::ifstream left(dumpPrefix() + "-buf1.log"), right(dumpPrefix() + "-buf2.log");
    const std::string l{std::istreambuf_iterator<char>(left), {}}, r{std::istreambuf_iterator<char>(right), {}};
    EXPECT_EQ(l, r);
    EXPECT_NE(l.find("0.0"), std::string::npos);
    EXPECT_NEAR(lineCount(dumpPrefix() + "-buf1.log"), 4800, 1);
    struct stat info {};
    ASSERT_EQ(stat((dumpPrefix() + "-buf1.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(NormalisationGain, DumpsNothingOutsideAPrivateFolderOrForUnreadableAudio)
{
    const std::string open = folder.file("shared");
    std::filesystem::create_directory(open);
    chmod(open.c_str(), 0755);
    const std::string wav = impulseWav(false, 1000);
    EXPECT_GT(WavNormalizationGainCompute(wav, open + "/log"), 0.0f);
    EXPECT_FALSE(std::filesystem::exists(open + "/log-buf1.log"));

    EXPECT_EQ(WavNormalizationGainCompute(folder.file("missing.wav"), dumpPrefix()), -1.0f);
    EXPECT_FALSE(std::filesystem::exists(dumpPrefix() + "-buf1.log"));
}

} // namespace
