/*
 * Checks that parallel lookup tables agree: the text with a unit, the text without one and the
 * number must describe the same value at the same index. Lengths are pinned first, then each
 * family is compared entry by entry by parsing its texts with two small helpers, and last a few
 * entries are pinned by position. Because a raw value may serve as an index, an entry inserted in
 * one table but not in its siblings would shift every later pair.
 */
#include "Registry/ValueTextTables.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace {

using namespace ValueTables;

// "1/24" -> 1/24 in single precision, "230" -> 230.
float quotient(std::string_view text)
{
    // Without a slash the denominator stays 1, so "230" gives 230. from_chars reports failure
    // without throwing and leaves its target alone, so a text that does not start with a digit or
    // minus counts as 0.
    const auto slash = text.find('/');
    int numerator = 0;
    int denominator = 1;
    std::from_chars(text.data(), text.data() + (slash == std::string_view::npos ? text.size() : slash), numerator);
    if (slash != std::string_view::npos)
        std::from_chars(text.data() + slash + 1, text.data() + text.size(), denominator);
    return static_cast<float>(numerator) / static_cast<float>(denominator);
}

float number(std::string_view text)
{
    // Parsing stops at the first character that cannot belong to the number, so "4.00s" gives 4
    // and "OFF" keeps the initial 0. from_chars ignores the locale, so the point is the decimal
    // separator everywhere.
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST(ValueTextTables, FamiliesHaveMatchingLengths)
{
    // The loops in the next test take their bound from one table and use the same index on its
    // siblings, so they rely on these equal lengths.
    EXPECT_EQ(highPassValueList.size(), 21u);
    EXPECT_EQ(highPassValueListNoUnit.size(), 21u);
    EXPECT_EQ(highPassValueListRevers.size(), 21u);
    EXPECT_EQ(riseTimeValues.size(), 28u);
    EXPECT_EQ(riseTimeValuesNoUnits.size(), 28u);
    EXPECT_EQ(riseTimeValuesRevers.size(), 28u);
    EXPECT_EQ(autoswellRiseTimeValues.size(), 23u);
    EXPECT_EQ(autoswellRiseTimeValuesNoUnit.size(), 23u);
    EXPECT_EQ(autoswellRiseTimeValuesRevers.size(), 23u);
    EXPECT_EQ(tremSpeedValues.size(), 35u);
    EXPECT_EQ(tremSpeedValuesRevers.size(), 35u);
    EXPECT_EQ(QValues.size(), 12u);
    EXPECT_EQ(QValuesRevers.size(), 12u);
    EXPECT_EQ(sampleRateValues.size(), 21u);
    EXPECT_EQ(sampleRateValuesNoUnit.size(), 21u);
    EXPECT_EQ(sampleRateValuesRevers.size(), 21u);
    EXPECT_EQ(bitDepthValues.size(), 21u);
    EXPECT_EQ(bitDepthValuesNoUnit.size(), 21u);
    EXPECT_EQ(bitDepthValuesRevrers.size(), 21u);
    EXPECT_EQ(time2Values.size(), 27u);
    EXPECT_EQ(time2ValuesRevers.size(), 27u);
    EXPECT_EQ(intervalValues.size(), 28u);
    EXPECT_EQ(secondaryIntervalValues.size(), 29u);
    EXPECT_EQ(interval2Values.size(), 30u);
    EXPECT_EQ(hathervaneTimeTable.size(), 12u);
    EXPECT_EQ(hathervanePredelayTable.size(), 31u);
    EXPECT_EQ(hathervanePredelayTableMS.size(), 31u);
    EXPECT_EQ(PRJQMultiConfigFilterValues.size(), 9u);
    EXPECT_EQ(PRJQSpectralDensityValues.size(), 16u);
    EXPECT_EQ(PRJQMultiConfigTimeDisplayValues.size(), 16u);
}

TEST(ValueTextTables, UnitFormsCorrespondEntryByEntry)
{
    EXPECT_EQ(highPassValueList[0], "OFF");
    EXPECT_EQ(highPassValueListNoUnit[0], "OFF");
    EXPECT_EQ(highPassValueListRevers[0], 0.0f);
    // Starts at 1 because "OFF" carries no unit; appending "Hz" to it would not match.
    for (std::size_t i = 1; i < highPassValueList.size(); ++i) {
        EXPECT_EQ(std::string(highPassValueListNoUnit[i]) + "Hz", highPassValueList[i]);
        EXPECT_EQ(number(highPassValueListNoUnit[i]), highPassValueListRevers[i]);
    }
    for (std::size_t i = 0; i < riseTimeValues.size(); ++i) {
        // Multiplying by 1000 can round, hence the comparison within a few float steps: "0.08s"
        // becomes about 80. The next check only parses, so it can demand equality.
        EXPECT_FLOAT_EQ(number(riseTimeValues[i]) * 1000, number(riseTimeValuesNoUnits[i])) << i;
        EXPECT_EQ(number(riseTimeValuesNoUnits[i]), riseTimeValuesRevers[i]) << i;
    }
    for (std::size_t i = 0; i < autoswellRiseTimeValues.size(); ++i) {
        EXPECT_FLOAT_EQ(number(autoswellRiseTimeValues[i]) * 1000, number(autoswellRiseTimeValuesNoUnit[i])) << i;
        EXPECT_EQ(number(autoswellRiseTimeValuesNoUnit[i]), autoswellRiseTimeValuesRevers[i]) << i;
    }
    // Exact equality holds only if the table stores the float nearest to the fraction, as 0.03125
    // is for "1/32"; a shortened decimal for 1/24 would fail.
    for (std::size_t i = 0; i < tremSpeedValues.size(); ++i)
        EXPECT_EQ(quotient(tremSpeedValues[i]), tremSpeedValuesRevers[i]) << tremSpeedValues[i];
    for (std::size_t i = 0; i < time2Values.size(); ++i)
        EXPECT_EQ(quotient(time2Values[i]), time2ValuesRevers[i]) << time2Values[i];
    for (std::size_t i = 0; i < QValues.size(); ++i)
        EXPECT_EQ(number(QValues[i]), QValuesRevers[i]) << i;
    for (std::size_t i = 0; i < sampleRateValuesNoUnit.size(); ++i)
        EXPECT_EQ(number(sampleRateValuesNoUnit[i]), sampleRateValuesRevers[i]) << i;
    for (std::size_t i = 0; i < bitDepthValues.size(); ++i) {
        EXPECT_EQ(std::string(bitDepthValuesNoUnit[i]) + " BIT", bitDepthValues[i]);
        EXPECT_EQ(number(bitDepthValuesNoUnit[i]), bitDepthValuesRevrers[i]) << i;
    }
    for (std::size_t i = 0; i < hathervanePredelayTable.size(); ++i)
        EXPECT_FLOAT_EQ(hathervanePredelayTable[i] * 1000, hathervanePredelayTableMS[i]) << i;
}

TEST(ValueTextTables, NotableEntries)
{
    EXPECT_EQ(secondaryIntervalValues[0], "OFF");
    EXPECT_EQ(secondaryIntervalValues[1], "-OCT");
    EXPECT_EQ(intervalValues[0], "-OCT");
    // The secondary list is the interval list moved up by one behind "OFF", so 28 entries become
    // 29 and "-OCT" moves from index 0 to 1.
    for (std::size_t i = 0; i < intervalValues.size(); ++i)
        EXPECT_EQ(secondaryIntervalValues[i + 1], intervalValues[i]);
    EXPECT_EQ(interval2Values[12], "-50CEN");
    EXPECT_EQ(interval2Values[29], "+2_OCT");
    EXPECT_EQ(sampleRateValues[2], "1.5kHZ");
    EXPECT_EQ(tremSpeedValuesRevers[0], 0.03125f);
    EXPECT_EQ(tremSpeedValuesRevers[34], 32.0f);
    EXPECT_EQ(time2ValuesRevers[0], 0.125f);
    EXPECT_EQ(PRJQSpectralDensityValues[15], "1/32");
    EXPECT_EQ(PRJQMultiConfigFilterValues[8], "HSH");
    EXPECT_EQ(PRJQMultiConfigTimeDisplayValues[0], 12);
    EXPECT_EQ(PRJQMultiConfigTimeDisplayValues[15], 51);
}

} // namespace
