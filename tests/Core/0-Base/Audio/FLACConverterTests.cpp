#include "Audio/FLACConverter.h"

#include "Core/TestSupport/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using namespace AudioFixtures;

struct Converted {
    int result = 0;
    std::string error;
    Decoded out;
};

Converted convert(const std::string& input, const std::string& output)
{
    Converted c;
    c.result = FLACConvert(input, output, c.error);
    if (std::filesystem::exists(output))
        c.out = decode(output);
    return c;
}

TEST(FLACConvert, StereoAt48kKeepsEverySampleInEncoderFramesOf4096)
{
    TempFolder folder;
    const auto input = sines(10000, 2);
    writeWav(folder.file("in.wav"), {48000, 2, SampleType::Int16}, input);

    const Converted c = convert(folder.file("in.wav"), folder.file("converted.flac"));

    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.error, "");
    ASSERT_TRUE(c.out.ok);
    EXPECT_EQ(c.out.codec, AV_CODEC_ID_FLAC);
    EXPECT_EQ(c.out.rate, 48000);
    EXPECT_EQ(c.out.channels, 2);
    EXPECT_EQ(c.out.bitsPerRawSample, 24);
    EXPECT_EQ(c.out.frameSizes, (std::vector<int>{4096, 4096, 1808}));
    EXPECT_EQ(c.out.declaredLength, 10000);
    ASSERT_EQ(c.out.length(), 10000u);
    int mismatches = 0;
    for (std::size_t i = 0; i < 10000; ++i)
        for (std::size_t ch = 0; ch < 2; ++ch)
            mismatches += c.out.samples[ch][i] != static_cast<std::int32_t>(input[2 * i + ch]) * 65536;
    EXPECT_EQ(mismatches, 0);
}

// Any channel count and rate comes out as 48 kHz stereo of the input's length.
TEST(FLACConvert, OtherLayoutsAndRatesBecome48kStereo)
{
    // A signal on the first channel only, the others silent.
    auto firstOnly = [](int frames, int channels) {
        std::vector<double> values(static_cast<std::size_t>(frames * channels), 0.0);
        const auto first = sines(frames, 1);
        for (int i = 0; i < frames; ++i)
            values[static_cast<std::size_t>(i * channels)] = first[static_cast<std::size_t>(i)];
        return values;
    };
    auto silent = [](const std::vector<std::int32_t>& channel) {
        for (std::int32_t v : channel)
            if (std::abs(v) > 65536)
                return false;
        return true;
    };
    struct Case {
        const char* name;
        WavFormat format;
        std::vector<double> input;
        double expectedLength;
        std::function<void(const Decoded&)> check;
    };
    const Case cases[] = {
        {"mono is upmixed to both channels",
         {48000, 1, SampleType::Int16},
         sines(10000, 1),
         10000,
         [&](const Decoded& d) {
             EXPECT_EQ(d.samples[0], d.samples[1]);
             EXPECT_FALSE(silent(d.samples[0]));
         }},
        {"5.1 is downmixed by its own layout",
         {48000, 6, SampleType::Int16, 0x3F},
         firstOnly(10000, 6),
         10000,
         [&](const Decoded& d) {
             EXPECT_FALSE(silent(d.samples[0]));
             EXPECT_TRUE(silent(d.samples[1]));
         }},
        {"six channels without a layout take the default one",
         {48000, 6, SampleType::Int16},
         firstOnly(10000, 6),
         10000,
         [&](const Decoded& d) {
             EXPECT_FALSE(silent(d.samples[0]));
             EXPECT_TRUE(silent(d.samples[1]));
         }},
        {"44.1 kHz is resampled up to its end",
         {44100, 2, SampleType::Int16},
         sines(10000, 2),
         10000.0 * 48000 / 44100,
         nullptr},
        {"96 kHz is resampled down", {96000, 2, SampleType::Int16}, sines(20000, 2), 10000, nullptr},
        {"float samples",
         {48000, 2, SampleType::Float32},
         std::vector<double>(2 * 5000, 0.25),
         5000,
         [](const Decoded& d) { EXPECT_NEAR(d.samples[1][100], 0.25 * 2147483648.0, 256.0); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder folder;
        writeWav(folder.file("in.wav"), test.format, test.input);
        const Converted c = convert(folder.file("in.wav"), folder.file("converted.flac"));
        EXPECT_EQ(c.result, 1);
        ASSERT_TRUE(c.out.ok);
        EXPECT_EQ(c.out.rate, 48000);
        ASSERT_EQ(c.out.channels, 2);
        EXPECT_NEAR(static_cast<double>(c.out.length()), test.expectedLength, 1.0);
        for (std::size_t i = 0; i + 1 < c.out.frameSizes.size(); ++i)
            EXPECT_EQ(c.out.frameSizes[i], 4096);
        if (test.check)
            test.check(c.out);
    }
}

// A FLAC stream under a .wav name, in decoder frames longer than one encoder frame.
TEST(FLACConvert, TakesFlacWithLongFramesUnderAWavName)
{
    TempFolder folder;
    const auto input = sines(20000, 2);
    writeFlac(folder.file("long frames.wav"), 48000, 4608, input);

    const Converted c = convert(folder.file("long frames.wav"), folder.file("converted.flac"));

    EXPECT_EQ(c.result, 1);
    ASSERT_TRUE(c.out.ok);
    ASSERT_EQ(c.out.length(), 20000u);
    EXPECT_EQ(c.out.frameSizes.size(), 5u);
    EXPECT_EQ(c.out.samples[0][19999], static_cast<std::int32_t>(input[2 * 19999]) * 65536);
    EXPECT_EQ(c.out.samples[1][4608], static_cast<std::int32_t>(input[2 * 4608 + 1]) * 65536);
}

TEST(FLACConvert, EmptyWavGivesAnEmptyStream)
{
    TempFolder folder;
    writeWav(folder.file("empty.wav"), {}, {});
    const Converted c = convert(folder.file("empty.wav"), folder.file("converted.flac"));
    EXPECT_EQ(c.result, 1);
    EXPECT_TRUE(c.out.ok);
    EXPECT_EQ(c.out.length(), 0u);
}

TEST(FLACConvert, FailuresReturnMinusOneWithTheirText)
{
    TempFolder folder;
    writeWav(folder.file("in.wav"), {}, sines(1000, 2));
    std::ofstream(folder.file("subtitles.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nNo sound here\n\n";
    struct Case {
        std::string input, output, error;
    };
    const Case cases[] = {
        {folder.file("subtitles.srt"), folder.file("a.flac"), "Could not find audio stream in the input file"},
        {folder.file("missing.wav"), folder.file("b.flac"), "Could not open input file"},
        {folder.file("in.wav"), folder.file("no such folder/c.flac"), "Could not open output file"},
        {folder.file("in.wav"), folder.file("d.unknown-extension"), "Could not create output context"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.error);
        std::string error;
        EXPECT_EQ(FLACConvert(test.input, test.output, error), -1);
        EXPECT_EQ(error, test.error);
        EXPECT_FALSE(std::filesystem::exists(test.output));
    }
}

} // namespace
