/*
 * Defines the steps of list-valued parameters as arrays in which position i of a text list and
 * position i of its number list describe the same step. No list is computed from another, so a
 * step added, dropped or moved in one must change at the same position in its partners, sizes
 * included. texts() and numbers() turn the fixed arrays into vectors that own their contents. The
 * arrays are inline constexpr, so source files including the header share one object per list.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fixed value lists of the parameters that show a list entry instead of a number.
// A text list with unit, its form without unit and its number list ("Revers")
// correspond entry by entry. All of them are constant data, usable at any time.
namespace ValueTables {

// N is checked one way only: an entry too many fails to compile, while one too few leaves an empty
// view at the end, or a 0 in a NumberList.
template <std::size_t N>
using TextList = std::array<std::string_view, N>;
template <std::size_t N>
using NumberList = std::array<float, N>;

// The spacing widens from 20 Hz at the bottom to 100 Hz above 400, so no single formula leads from
// a frequency to its position. Position 11 is 230Hz here and 230 in the two lists below.
inline constexpr TextList<21> highPassValueList{"OFF",   "20Hz",  "40Hz",  "60Hz",  "80Hz",  "100Hz", "120Hz",
                                                "140Hz", "160Hz", "180Hz", "200Hz", "230Hz", "260Hz", "300Hz",
                                                "350Hz", "400Hz", "500Hz", "600Hz", "700Hz", "800Hz", "900Hz"};
inline constexpr TextList<21> highPassValueListNoUnit{"OFF", "20",  "40",  "60",  "80",  "100", "120",
                                                      "140", "160", "180", "200", "230", "260", "300",
                                                      "350", "400", "500", "600", "700", "800", "900"};
// OFF is represented by 0, the one number here that is not a frequency.
inline constexpr NumberList<21> highPassValueListRevers{0,   20,  40,  60,  80,  100, 120, 140, 160, 180, 200,
                                                        230, 260, 300, 350, 400, 500, 600, 700, 800, 900};

// There is no unison step: -10CEN at position 12 is followed directly by +10CEN at 13.
inline constexpr TextList<28> intervalValues{
    "-OCT", "-M7", "-m7", "-M6", "-m6", "-P5",  "-TRI", "-P4", "-M3", "-m3", "-M2", "-m2",  "-10CEN",  "+10CEN",
    "+m2",  "+M2", "+m3", "+M3", "+P4", "+TRI", "+P5",  "+m6", "+M6", "+m7", "+M7", "+OCT", "OCT.5Th", "+2_OCT"};
// The entries of intervalValues with OFF put in front, so each sits one position later: +m2 is 15
// here and 14 there. A position stored for one list names a different interval in the other.
inline constexpr TextList<29> secondaryIntervalValues{
    "OFF",  "-OCT", "-M7", "-m7",    "-M6",    "-m6", "-P5",  "-TRI",    "-P4",   "-M3",
    "-m3",  "-M2",  "-m2", "-10CEN", "+10CEN", "+m2", "+M2",  "+m3",     "+M3",   "+P4",
    "+TRI", "+P5",  "+m6", "+M6",    "+m7",    "+M7", "+OCT", "OCT.5Th", "+2_OCT"};
// Matches intervalValues up to -m2 at position 11; then four cent steps stand in place of two,
// which moves the later entries up by two, +m2 from 14 to 16.
inline constexpr TextList<30> interval2Values{"-OCT", "-M7", "-m7", "-M6",  "-m6",     "-P5",    "-TRI",   "-P4",
                                              "-M3",  "-m3", "-M2", "-m2",  "-50CEN",  "-25CEN", "+25CEN", "+50CEN",
                                              "+m2",  "+M2", "+m3", "+M3",  "+P4",     "+TRI",   "+P5",    "+m6",
                                              "+M6",  "+m7", "+M7", "+OCT", "OCT.5Th", "+2_OCT"};

// Shown in seconds, while the two lists below hold milliseconds: position 5 is 0.40s, then 400 in
// both. Cutting the unit off this text would give a number a thousand times too small.
inline constexpr TextList<28> riseTimeValues{"0.10s", "0.15s", "0.20s", "0.25s", "0.30s", "0.40s", "0.50s",
                                             "0.60s", "0.70s", "0.80s", "0.90s", "1.00s", "1.10s", "1.20s",
                                             "1.30s", "1.40s", "1.50s", "1.60s", "1.70s", "1.80s", "1.90s",
                                             "2.00s", "2.20s", "2.40s", "2.60s", "2.80s", "3.00s", "4.00s"};
inline constexpr TextList<28> riseTimeValuesNoUnits{
    "100",  "150",  "200",  "250",  "300",  "400",  "500",  "600",  "700",  "800",  "900",  "1000", "1100", "1200",
    "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000", "2200", "2400", "2600", "2800", "3000", "4000"};
inline constexpr NumberList<28> riseTimeValuesRevers{100,  150,  200,  250,  300,  400,  500,  600,  700,  800,
                                                     900,  1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800,
                                                     1900, 2000, 2200, 2400, 2600, 2800, 3000, 4000};

// Positions do not carry over from riseTimeValues: position 4 is 0.17s here and 0.30s there. The
// partner lists again hold milliseconds, 170 for this step.
inline constexpr TextList<23> autoswellRiseTimeValues{
    "0.08s", "0.10s", "0.12s", "0.14s", "0.17s", "0.20s", "0.25s", "0.30s", "0.35s", "0.40s", "0.50s", "0.60s",
    "0.70s", "0.80s", "0.90s", "1.00s", "1.20s", "1.40s", "1.70s", "2.00s", "2.50s", "3.00s", "4.00s"};
inline constexpr TextList<23> autoswellRiseTimeValuesNoUnit{
    "80",  "100", "120", "140",  "170",  "200",  "250",  "300",  "350",  "400",  "500", "600",
    "700", "800", "900", "1000", "1200", "1400", "1700", "2000", "2500", "3000", "4000"};
inline constexpr NumberList<23> autoswellRiseTimeValuesRevers{80,   100,  120,  140,  170,  200,  250, 300,
                                                              350,  400,  500,  600,  700,  800,  900, 1000,
                                                              1200, 1400, 1700, 2000, 2500, 3000, 4000};

inline constexpr TextList<35> tremSpeedValues{"1/32", "1/24", "1/18", "1/16", "1/12", "1/10", "1/9",  "1/8", "1/7",
                                              "1/6",  "1/5",  "1/4",  "1/3",  "1/2",  "2/3",  "3/4",  "1/1", "4/3",
                                              "3/2",  "2/1",  "5/2",  "3/1",  "7/2",  "4/1",  "5/1",  "6/1", "7/1",
                                              "8/1",  "9/1",  "10/1", "12/1", "16/1", "18/1", "24/1", "32/1"};
// The f suffix keeps the divisions in floating point; 1 / 32 in integers would be 0 instead of
// 0.03125. Ratios such as 1/3 are rounded, so one computed another way can miss its entry when
// compared for equality.
inline constexpr NumberList<35> tremSpeedValuesRevers{
    1.f / 32, 1.f / 24, 1.f / 18, 1.f / 16, 1.f / 12, 1.f / 10, 1.f / 9,  1.f / 8, 1.f / 7,
    1.f / 6,  1.f / 5,  1.f / 4,  1.f / 3,  1.f / 2,  2.f / 3,  3.f / 4,  1.f / 1, 4.f / 3,
    3.f / 2,  2.f / 1,  5.f / 2,  3.f / 1,  7.f / 2,  4.f / 1,  5.f / 1,  6.f / 1, 7.f / 1,
    8.f / 1,  9.f / 1,  10.f / 1, 12.f / 1, 16.f / 1, 18.f / 1, 24.f / 1, 32.f / 1};

inline constexpr TextList<12> QValues{"0.5", "0.7", "1.0", "1.2", "1.5", "2.0",
                                      "2.5", "3.0", "4.0", "5.0", "7.0", "10.0"};
inline constexpr NumberList<12> QValuesRevers{0.5f, 0.7f, 1, 1.2f, 1.5f, 2, 2.5f, 3, 4, 5, 7, 10};

// The labels change from Hz to kHz after the first entry, while the two lists below stay in Hz:
// position 16 is 19kHz, then 19000 in both.
inline constexpr TextList<21> sampleRateValues{"750Hz", "1kHz",  "1.5kHZ", "2kHz",  "3kHz",  "4kHz",  "5kHz",
                                               "6kHz",  "7kHz",  "8kHz",   "9kHz",  "10kHz", "11kHz", "12kHz",
                                               "14kHz", "16kHz", "19kHz",  "24kHz", "32kHz", "48kHz", "96kHz"};
inline constexpr TextList<21> sampleRateValuesNoUnit{"750",   "1000",  "1500",  "2000",  "3000",  "4000",  "5000",
                                                     "6000",  "7000",  "8000",  "9000",  "10000", "11000", "12000",
                                                     "14000", "16000", "19000", "24000", "32000", "48000", "96000"};
inline constexpr NumberList<21> sampleRateValuesRevers{750,   1000,  1500,  2000,  3000,  4000,  5000,
                                                       6000,  7000,  8000,  9000,  10000, 11000, 12000,
                                                       14000, 16000, 19000, 24000, 32000, 48000, 96000};

// Half-bit steps end at 8.0 BIT, and the decimal is dropped from 10 BIT on. Position and bit depth
// are equal from 8 to 16 only; position 17 is already 18 BIT.
inline constexpr TextList<21> bitDepthValues{"4.0 BIT", "4.5 BIT", "5.0 BIT", "5.5 BIT", "6.0 BIT", "6.5 BIT",
                                             "7.0 BIT", "7.5 BIT", "8.0 BIT", "9.0 BIT", "10 BIT",  "11 BIT",
                                             "12 BIT",  "13 BIT",  "14 BIT",  "15 BIT",  "16 BIT",  "18 BIT",
                                             "20 BIT",  "24 BIT",  "32 BIT"};
inline constexpr TextList<21> bitDepthValuesNoUnit{"4.0", "4.5", "5.0", "5.5", "6.0", "6.5", "7.0",
                                                   "7.5", "8.0", "9.0", "10",  "11",  "12",  "13",
                                                   "14",  "15",  "16",  "18",  "20",  "24",  "32"};
inline constexpr NumberList<21> bitDepthValuesRevrers{4,  4.5f, 5,  5.5f, 6,  6.5f, 7,  7.5f, 8,  9, 10,
                                                      11, 12,   13, 14,   15, 16,   18, 20,   24, 32};

// Not interchangeable with tremSpeedValues: 1/1 is at position 13 here, where the other list has
// 1/2.
inline constexpr TextList<27> time2Values{"1/8", "1/7", "1/6", "1/5", "1/4", "1/3", "2/5", "1/2", "2/3",
                                          "3/4", "4/5", "5/6", "7/8", "1/1", "5/4", "4/3", "3/2", "5/3",
                                          "2/1", "5/2", "3/1", "7/2", "4/1", "5/1", "6/1", "7/1", "8/1"};
inline constexpr NumberList<27> time2ValuesRevers{1.f / 8, 1.f / 7, 1.f / 6, 1.f / 5, 1.f / 4, 1.f / 3, 2.f / 5,
                                                  1.f / 2, 2.f / 3, 3.f / 4, 4.f / 5, 5.f / 6, 7.f / 8, 1.f / 1,
                                                  5.f / 4, 4.f / 3, 3.f / 2, 5.f / 3, 2.f / 1, 5.f / 2, 3.f / 1,
                                                  7.f / 2, 4.f / 1, 5.f / 1, 6.f / 1, 7.f / 1, 8.f / 1};

// Seconds.
inline constexpr NumberList<12> hathervaneTimeTable{1.0f, 1.5f, 2.0f, 2.4f,  2.5f,  3.0f,
                                                    5.5f, 7.5f, 9.5f, 13.0f, 24.0f, 50.0f};
// Also in seconds, and the shortest entry is 0.2 ms, not zero. Position 5 is 0.012 here and 12 in
// the millisecond list.
inline constexpr NumberList<31> hathervanePredelayTable{0.0002f, 0.001f, 0.003f, 0.005f, 0.008f, 0.012f, 0.016f, 0.02f,
                                                        0.028f,  0.035f, 0.042f, 0.05f,  0.058f, 0.068f, 0.08f,  0.092f,
                                                        0.106f,  0.12f,  0.14f,  0.165f, 0.2f,   0.24f,  0.29f,  0.34f,
                                                        0.44f,   0.55f,  0.67f,  0.8f,   1.0f,   1.25f,  1.5f};
// The same pre-delays in milliseconds.
inline constexpr NumberList<31> hathervanePredelayTableMS{0.2f, 1,   3,   5,   8,   12,  16,   20,   28,  35,  42,
                                                          50,   58,  68,  80,  92,  106, 120,  140,  165, 200, 240,
                                                          290,  340, 440, 550, 670, 800, 1000, 1250, 1500};

// Parrow JQ tables, keyed by position (keys 0 upwards without gaps).
inline constexpr TextList<9> PRJQMultiConfigFilterValues{"OFF", "LP1", "LP2", "HP1", "HP2", "BP", "PK", "LSH", "HSH"};
// Falls from 1/1 to 1/32, unlike the rising ratio lists above, so a higher position means a
// smaller ratio.
inline constexpr TextList<16> PRJQSpectralDensityValues{"1/1", "3/4", "2/3", "1/2",  "1/3",  "1/4",  "1/5",  "1/6",
                                                        "1/7", "1/8", "1/9", "1/10", "1/12", "1/16", "1/24", "1/32"};
// Each shown as its tens, a point and its units: 12 as 1.2.
inline constexpr std::array<std::int32_t, 16> PRJQMultiConfigTimeDisplayValues{12, 13, 14, 21, 22, 23, 24, 31,
                                                                               32, 33, 34, 41, 42, 43, 44, 51};

// Copies a list into the form the mapper builders keep.
template <std::size_t N>
std::vector<std::string> texts(const TextList<N>& list)
{
    // The braces select the vector's iterator-range constructor, because an iterator does not
    // convert to std::string. It builds each string from its view, so the result no longer refers
    // to the table.
    return {list.begin(), list.end()};
}
template <std::size_t N>
std::vector<float> numbers(const NumberList<N>& list)
{
    return {list.begin(), list.end()};
}

} // namespace ValueTables
