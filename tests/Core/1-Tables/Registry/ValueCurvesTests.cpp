/*
 * Checks the two curves that turn a raw parameter value into a physical one, and the texts made
 * from them. For the lag time, binarySearchInterval finds the segment, AtoB gives hundredths of a
 * millisecond and LagTime::text formats them. For the level trim, levelTrimCurve gives decibels
 * and ValueConverter the text.
 */
#include "Registry/LagTimeMapper.h"
#include "Registry/ValueConverter.h"
#include "CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(LagTimeCurve, AtoB)
{
    // Input beyond either end of the curve is held at the end value, -30 or 50000, even for
    // INT_MIN and INT_MAX.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases{
        {INT_MIN, -30}, {0, -30},       {100, -30},     {107, -30},     {113, -25},
        {120, -18},     {140, 2},       {200, 62},      {512, 376},     {1025, 890},
        {10000, 9889},  {49998, 49998}, {49999, 50000}, {60000, 50000}, {INT_MAX, 50000}};
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(AtoB(raw), expected) << raw;
}

TEST(LagTimeCurve, PassesThroughEveryBreakpointAndNeverFalls)
{
    for (std::size_t i = 0; i < LagTime::A.size(); ++i)
        EXPECT_EQ(AtoB(LagTime::A[i]), LagTime::B[i]) << i;
    // Compares each neighbouring pair, going past 49999, where the curve reaches its end value.
    for (std::int32_t raw = 0; raw < 60000; ++raw)
        ASSERT_LE(AtoB(raw), AtoB(raw + 1)) << raw;
}

TEST(LagTimeCurve, BinarySearchInterval)
{
    // A breakpoint belongs to the interval it starts: 119 is in interval 0 and 120 in interval 1.
    // Values off either end get interval 0 or 19.
    const std::vector<std::pair<std::int32_t, int>> cases{
        {INT_MIN, 0}, {0, 0},      {107, 0},    {119, 0},    {120, 1},    {130, 1},     {131, 1},
        {132, 2},     {29895, 18}, {29896, 19}, {49998, 19}, {49999, 19}, {INT_MAX, 19}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(binarySearchInterval(LagTime::A, x), expected) << x;
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(binarySearchInterval(LagTime::A, LagTime::A[i]), i);
}

TEST(LagTimeCurve, TextsOfCurveValues)
{
    // With a comma as the global decimal point, the dots expected below show that the text does
    // not follow the locale.
    ScopedCommaLocale locale;
    // Two decimals are shown below 5 ms and whole milliseconds from there on: 499 gives 4.99 ms,
    // 500 gives 5 ms and 650 rounds to 7 ms.
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {-30, "-0.30 ms"}, {-6, "-0.06 ms"}, {0, "0.00 ms"},   {7, "0.07 ms"},   {30, "0.30 ms"},
        {99, "0.99 ms"},   {100, "1.00 ms"}, {136, "1.36 ms"}, {499, "4.99 ms"}, {500, "5 ms"},
        {590, "6 ms"},     {650, "7 ms"},    {3460, "35 ms"},  {9889, "99 ms"},  {50000, "500 ms"}};
    for (const auto& [curve, expected] : cases)
        EXPECT_EQ(LagTime::text(curve), expected) << curve;
}

TEST(LevelTrim, CurveEnds)
{
    EXPECT_DOUBLE_EQ(levelTrimCurve(0), -20.0);
    EXPECT_NEAR(levelTrimCurve(127), 0.0, 1e-9);
    EXPECT_NEAR(levelTrimCurve(255), 3.0, 1e-12);
}

TEST(LevelTrim, ValueConverterTexts)
{
    ScopedCommaLocale locale;
    const ValueConverter converter;
    // These texts differ from those of createLevelTrim: raw 64 gives -2dB here and "-3 dB" there,
    // so one cannot replace the other.
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {0, "-20dB"}, {1, "-17dB"}, {2, "-15dB"}, {64, "-2dB"}, {127, "0dB"}, {200, "1dB"}, {255, "3dB"}};
    for (const auto& [raw, expected] : cases) {
        EXPECT_EQ(converter.translate("Level Trim", raw), expected) << raw;
        EXPECT_EQ(ValueConverter::levelTrim(raw), expected) << raw;
    }
}

// The name must match exactly; a different case or a trailing space falls back to the raw number.
TEST(LevelTrim, OtherNamesGiveTheDecimalText)
{
    const ValueConverter converter;
    EXPECT_EQ(converter.translate("level trim", 64), "64");
    EXPECT_EQ(converter.translate("", -5), "-5");
    EXPECT_EQ(converter.translate("Level Trim ", 64), "64");
}

} // namespace
