/*
 * Checks the tables that give the delay time in milliseconds for each position of a control, and
 * the functions that turn such a time into display text. The table tests compare chosen positions,
 * and where a table follows a formula or a rounding rule they check that as well. Lookup by model
 * code and time id must return the same tables, or an empty one where there is none. The text
 * tests run one list of cases through a common helper twice, the second time with
 * ScopedCommaLocale in place.
 */
#include "ParameterTables/TimeMappings.h"

#include "Core/1-Tables/Registry/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DC::Mappings;

namespace {

// Equal neighbours count as a failure, and so does NaN, because the test is a negated less-than. A
// table with fewer than two entries passes, so the size has to be checked separately.
bool strictlyFalling(const TimeTable& t)
{
    for (std::size_t i = 1; i < t.size(); ++i)
        if (!(t[i] < t[i - 1]))
            return false;
    return true;
}

} // namespace

TEST(TimeMappings, ParrowStepTables)
{
    // The checked points lie on steps that grow with the time: 2.5 ms per position up to 36 (30 +
    // 36 * 2.5 = 120), then 5 up to 70, 10 up to 91, 15 up to 99, 20 up to 113 and 25 up to the
    // end.
    const TimeTable t = timeMaping_30to1250();
    ASSERT_EQ(t.size(), 128u);
    EXPECT_FLOAT_EQ(t[0], 30);
    EXPECT_FLOAT_EQ(t[1], 32.5);
    EXPECT_FLOAT_EQ(t[36], 120);
    EXPECT_FLOAT_EQ(t[70], 290);
    EXPECT_FLOAT_EQ(t[91], 500);
    EXPECT_FLOAT_EQ(t[99], 620);
    EXPECT_FLOAT_EQ(t[113], 900);
    EXPECT_FLOAT_EQ(t[127], 1250);

    const TimeTable doubled = timeMaping_60to2500();
    ASSERT_EQ(doubled.size(), 128u);
    for (std::size_t i = 0; i < 128; ++i)
        EXPECT_FLOAT_EQ(doubled[i], 2 * t[i]) << i;

    const TimeTable short40 = timeMaping_40to400();
    const TimeTable short80 = timeMaping_80to800();
    ASSERT_EQ(short40.size(), 128u);
    ASSERT_EQ(short80.size(), 128u);
    // Here the steps are 1 ms up to position 39, 2 up to 87, 5 up to 122 and 10 for the last five:
    // 350 + 5 * 10 = 400.
    EXPECT_FLOAT_EQ(short40[39], 79);
    EXPECT_FLOAT_EQ(short40[87], 175);
    EXPECT_FLOAT_EQ(short40[122], 350);
    EXPECT_FLOAT_EQ(short40[127], 400);
    for (std::size_t i = 0; i < 128; ++i)
        EXPECT_FLOAT_EQ(short80[i], 2 * short40[i]) << i;

    // Covers the widest span of these tables with steps from 1 ms at the start to 50 ms at the
    // end: 1800 + 14 * 50 = 2500.
    const TimeTable wide = timeMaping_2to2500();
    ASSERT_EQ(wide.size(), 128u);
    EXPECT_FLOAT_EQ(wide[0], 2);
    EXPECT_FLOAT_EQ(wide[10], 12);
    EXPECT_FLOAT_EQ(wide[19], 30);
    EXPECT_FLOAT_EQ(wide[33], 100);
    EXPECT_FLOAT_EQ(wide[53], 300);
    EXPECT_FLOAT_EQ(wide[113], 1800);
    EXPECT_FLOAT_EQ(wide[127], 2500);
}

TEST(TimeMappings, TessalyTables)
{
    for (const TimeTable& t : {timeMaping_60to600BPM(), timeMaping_60to600BPM_V(), timeMaping_60to600BPM_F()}) {
        ASSERT_EQ(t.size(), 128u);
        EXPECT_NEAR(t[0], 10000, 0.04);
        EXPECT_NEAR(t[127], 100, 0.0004);
    }
    // This table falls by a constant factor per position and passes about 982 ms at 64. The _V
    // table has the same ends but runs linearly in BPM between its points, which gives about 658
    // ms at 64, so the ends alone could not tell the two apart.
    EXPECT_NEAR(timeMaping_60to600BPM()[64], 10000 * std::pow(100.0, -64 / 127.0), 0.01);
    EXPECT_EQ(timeMaping_60to600BPM_V(), timeMaping_60to600BPM_P());
    EXPECT_NEAR(timeMaping_60to600BPM_V()[64], 60000 / (90 + 30 * (640 - 635) / 127.0), 0.001); // linear in BPM

    const TimeTable bpm27 = timeMaping_27to550BPM();
    // The first two positions share one time, so this table would not pass strictlyFalling.
    EXPECT_FLOAT_EQ(bpm27[0], 2226.186f);
    EXPECT_FLOAT_EQ(bpm27[1], 2226.186f);
    EXPECT_NEAR(bpm27[127], 109.102, 0.001);

    const TimeTable bpm33 = timeMaping_33to78BPM();
    EXPECT_NEAR(bpm33[0], 1800.340, 0.01);
    EXPECT_NEAR(bpm33[126], 771.925, 0.01);
    // The last entry is compared with 766 itself, about 6 ms below its neighbour at 126.
    EXPECT_FLOAT_EQ(bpm33[127], 766);

    const TimeTable bpm255 = timeMaping_255to510BPM();
    ASSERT_EQ(bpm255.size(), 128u);
    EXPECT_TRUE(strictlyFalling(bpm255));
    EXPECT_FLOAT_EQ(bpm255[0], 234.924f);
    EXPECT_FLOAT_EQ(bpm255[3], 211.235f);
    EXPECT_FLOAT_EQ(bpm255[64], 143.786f);
    EXPECT_FLOAT_EQ(bpm255[126], 117.968f);
    EXPECT_FLOAT_EQ(bpm255[127], 117.647f);
    // The formula runs from 255 BPM at position 0 to 510 at 127. The entries follow it only
    // roughly, hence the tolerance of 0.5: 60000 / 234.924 is about 255.4 at position 0.
    for (int i = 0; i < 128; ++i) {
        const double expectedBpm = 255 * std::exp2(std::sqrt(i / 127.0));
        EXPECT_NEAR(60000 / bpm255[i], expectedBpm, 0.5) << i;
    }
}

TEST(TimeMappings, CendralTablesAreWholeMillisecondsToThreeDigits)
{
    // Rounding has two steps, first to whole milliseconds and then to three digits. Rounding
    // 1044.88 to tens at once would give 1040.
    EXPECT_FLOAT_EQ(timeMaping_200to20000()[60], 1050); // 1044.88 -> 1045 -> 1050
    const TimeTable all[] = {timeMaping_200to20000(),   timeMaping_500to20000(), timeMaping_800to10000(),
                             timeMaping_1000to50000(),  timeMaping_200to1500(),  timeMaping_50to2000(),
                             timeMaping_500to20000_2(), timeMaping_133to400()};
    for (const TimeTable& t : all) {
        ASSERT_EQ(t.size(), 128u);
        for (float v : t) {
            ASSERT_EQ(v, std::floor(v));
            // The unit is the place of the third digit: 100 from 10000 up, 10 from 1000 up. Below
            // 1000 it is 1, so smaller times are just whole numbers. Whole floats of this size are
            // exact, so comparing the remainder with 0 needs no tolerance.
            const float unit = v >= 10000 ? 100.0f : v >= 1000 ? 10.0f : 1.0f;
            EXPECT_EQ(std::fmod(v, unit), 0) << v;
        }
    }
    EXPECT_FLOAT_EQ(timeMaping_500to20000_2()[0], 500);
    EXPECT_FLOAT_EQ(timeMaping_500to20000_2()[127], 20000);
    EXPECT_FLOAT_EQ(timeMaping_133to400()[0], 133);
    EXPECT_FLOAT_EQ(timeMaping_133to400()[127], 400);
    EXPECT_FLOAT_EQ(timeMaping_50to2000()[1], 62); // 61.81 stays a whole number below 100
}

TEST(TimeMappings, RuvennaTablesHave256Positions)
{
    const TimeTable t4 = timeMaping_399to3999();
    const TimeTable t2 = timeMaping_199to1999();
    const TimeTable t1 = timeMaping_99to999();
    for (const TimeTable* t : {&t4, &t2, &t1})
        ASSERT_EQ(t->size(), 256u);
    EXPECT_FLOAT_EQ(t4[0], 399);
    EXPECT_FLOAT_EQ(t4[1], 399);
    EXPECT_FLOAT_EQ(t4[255], 3999);
    EXPECT_FLOAT_EQ(t2[1], 199);
    EXPECT_FLOAT_EQ(t2[255], 1999);
    EXPECT_FLOAT_EQ(t1[1], 99);
    EXPECT_FLOAT_EQ(t1[255], 999);
    // Position 51 is a fifth of 255. This entry and the next both fit the largest whole number
    // below the computed value: 600 gives 599, and 406.27 gives 406.
    EXPECT_FLOAT_EQ(t4[51], 599); // exactly 600 at a control point gives 599
    EXPECT_FLOAT_EQ(t4[2], 406);  // 400 + 80 * 20 / 255 = 406.27
    EXPECT_FLOAT_EQ(t4[140], 1097);
    EXPECT_FLOAT_EQ(t4[250], 3842);
    EXPECT_FLOAT_EQ(t2[239], 1748);
}

TEST(TimeMappings, LookupByModelAndTimeId)
{
    EXPECT_EQ(timeTable(0x1201, 0), timeMaping_30to1250());
    EXPECT_EQ(timeTable(0x1201, 20), timeMaping_60to2500());
    EXPECT_EQ(timeTable(0x1201, 21), timeMaping_80to800());
    EXPECT_EQ(timeTable(0x1202, 2), timeMaping_255to510BPM());
    EXPECT_EQ(timeTable(0x1203, 6), timeMaping_1000to50000());
    EXPECT_EQ(timeTable(0x1304, 2), timeMaping_99to999());
    // An id without a table and a model without tables both give an empty table, so callers test
    // for empty and need no exception handling.
    EXPECT_TRUE(timeTable(0x1201, 12).empty());
    EXPECT_TRUE(timeTable(0x1202, 20).empty());
    EXPECT_TRUE(timeTable(0x1702, 0).empty());
    // at throws for a model that is not in the map, so these lines also show that the four models
    // are present. 0x1201 has two ids more than 0x1202, and 20 finds a table for the first but not
    // for the second.
    EXPECT_EQ(DC::Mappings::time.at(0x1201).size(), 14u);
    EXPECT_EQ(DC::Mappings::time.at(0x1202).size(), 12u);
    EXPECT_EQ(DC::Mappings::time.at(0x1203).size(), 12u);
    EXPECT_EQ(DC::Mappings::time.at(0x1304).size(), 3u);
}

namespace {

// The time is in milliseconds for every formatter, also for those that print a rate: 400 ms is
// 1000 / 400 = 2.50 Hz, and 500 ms is 60000 / 500 = 120 BPM.
struct TextCase {
    const char* formatter;
    float time;
    std::string text;
};

// The four time texts, with the units the pedal objects pass; fidpid 0x1201
// stands for a connected pedal.
std::string format(const TextCase& c)
{
    // A std::string makes the comparisons below go by text; comparing the char pointers would not.
    const std::string name = c.formatter;
    if (name == "ms")
        return floatToMS(c.time, " ms");
    if (name == "hz")
        return floatToHZ(c.time, " Hz");
    if (name == "bpm")
        return floatToBPM(c.time, " BPM");
    if (name == "sec")
        return floatToSec(c.time, 0, "", "");
    // Takes any other formatter name. With a nonzero fidpid, times from 1000 ms up get a plus sign
    // and the first unit, and shorter ones are shown in milliseconds with the second.
    return floatToSec(c.time, 0x1201, " s", " ms");
}

// The cases sit at the edges where the format changes. 312.7 is cut to 312 by "ms" but rounded to
// 313 by "pedal sec". At 10 ms the rate reaches 100 Hz and the text is empty. 60.03 ms is about
// 999.5 BPM, which rounds up into "1.0K". 9999 ms keeps two decimals as "10.00", because the time
// and not the rounded text decides; 10000 ms has one.
const TextCase textCases[] = {
    {"ms", 312.7f, "312 ms"},
    {"ms", 999.9f, "999 ms"},
    {"ms", 0.0f, "0 ms"},
    {"hz", 4000, "0.25 Hz"},
    {"hz", 1001, "1.00 Hz"},
    {"hz", 400, "2.50 Hz"},
    {"hz", 81.0005f, "12.34 Hz"},
    {"hz", 10.06f, "99.40 Hz"},
    {"hz", 10, ""},
    {"hz", 5, ""},
    {"hz", 1000, "1.00 Hz"},
    {"bpm", 500, "120 BPM"},
    {"bpm", 600, "100 BPM"},
    {"bpm", 601, "99.8 BPM"},
    {"bpm", 1000, "60.0 BPM"},
    {"bpm", 50, "1.2K BPM"},
    {"bpm", 60.06f, "999 BPM"},
    {"bpm", 60.03f, "1.0K BPM"},
    {"bpm", 6, "10K BPM"},
    {"sec", 1500, "1.50"},
    {"pedal sec", 1500, "+1.50 s"},
    {"pedal sec", 312.7f, "313 ms"},
    {"pedal sec", 999.4f, "999 ms"},
    {"sec", 9999, "10.00"},
    {"sec", 10000, "10.0"},
    {"pedal sec", 10000, "+10.0 s"},
    {"sec", 1000, "1.00"},
};

TEST(TimeTexts, FormatsOfThePedalDisplays)
{
    for (const TextCase& c : textCases)
        EXPECT_EQ(format(c), c.text) << c.formatter << " " << c.time;
}

// The expected texts keep their decimal point, so a formatter that took the decimal mark from the
// current locale would fail here.
TEST(TimeTexts, IndependentOfTheLocale)
{
    ScopedCommaLocale comma;
    for (const TextCase& c : textCases)
        EXPECT_EQ(format(c), c.text) << c.formatter << " " << c.time;
}

} // namespace
