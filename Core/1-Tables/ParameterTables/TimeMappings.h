#pragma once

// Time value tables: for each knob position of a time or speed control, the time
// in milliseconds that the pedal uses. 128 positions for the Kavrinth models,
// 256 for the Ruvenna. Built once before main and never changed; any thread may
// read them without a lock.

#include "Profiles/ModelProfile.h"
#include "Registry/ValueFormat.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace DC::Mappings {

using TimeTable = std::vector<float>;
using TimeTables = std::map<std::uint16_t, std::map<std::uint8_t, TimeTable>>;

namespace detail {

using ControlPoints = std::array<double, 11>;

// Straight steps from `start`: each pair raises the value by `step` per position up to `lastPosition`.
inline TimeTable steps(double start, std::initializer_list<std::pair<double, int>> runs)
{
    TimeTable table;
    table.reserve(128);
    double value = start;
    table.push_back(static_cast<float>(value));
    for (const auto& [step, lastPosition] : runs) {
        while (static_cast<int>(table.size()) <= lastPosition) {
            value += step;
            table.push_back(static_cast<float>(value));
        }
    }
    return table;
}

// Control points sit at every tenth of the position range; the position i of a
// table of `size` entries lies at t = 10 i / (size - 1) between points k and k + 1.
struct Segment {
    int k;
    int numerator; // t - k = numerator / denominator
    int denominator;
};

inline Segment segment(int position, int size)
{
    const int denominator = size - 1;
    const int scaled = position * 10;
    return {scaled / denominator, scaled % denominator, denominator};
}

inline double linear(const ControlPoints& points, int position, int size)
{
    const Segment s = segment(position, size);
    if (s.numerator == 0)
        return points[s.k];
    return points[s.k] + (points[s.k + 1] - points[s.k]) * s.numerator / s.denominator;
}

inline double geometric(const ControlPoints& points, int position, int size)
{
    const Segment s = segment(position, size);
    if (s.numerator == 0)
        return points[s.k];
    return points[s.k] * std::pow(points[s.k + 1] / points[s.k], static_cast<double>(s.numerator) / s.denominator);
}

inline TimeTable geometricTable(const ControlPoints& points)
{
    TimeTable table(128);
    for (int i = 0; i < 128; ++i)
        table[i] = static_cast<float>(geometric(points, i, 128));
    return table;
}

// Linear in beats per minute; the entries are the beat lengths in ms.
inline TimeTable bpmTable(const ControlPoints& bpm)
{
    TimeTable table(128);
    for (int i = 0; i < 128; ++i)
        table[i] = static_cast<float>(60000.0 / linear(bpm, i, 128));
    return table;
}

inline long roundHalfUp(double value) { return static_cast<long>(std::floor(value + 0.5)); }

// Whole milliseconds kept to three significant digits (values below 100 stay whole).
inline float threeDigits(double value)
{
    long whole = roundHalfUp(value);
    long unit = 1;
    for (long limit = 1000; whole >= limit; limit *= 10)
        unit *= 10;
    whole = (whole + unit / 2) / unit * unit;
    return static_cast<float>(whole);
}

// Cendral tables interpolated linearly between whole-millisecond control points.
// Exact in integers: the value is (p_k * den + (p_k+1 - p_k) * num) / den.
inline TimeTable cendralLinear(const std::array<long, 11>& points)
{
    TimeTable table(128);
    for (int i = 0; i < 128; ++i) {
        const Segment s = segment(i, 128);
        const long next = s.numerator == 0 ? points[s.k] : points[s.k + 1];
        const long scaled = points[s.k] * s.denominator + (next - points[s.k]) * s.numerator;
        const long whole = (2 * scaled + s.denominator) / (2 * s.denominator); // half up
        table[i] = threeDigits(static_cast<double>(whole));
    }
    return table;
}

inline TimeTable cendralGeometric(double start, double ratio)
{
    TimeTable table(128);
    for (int i = 0; i < 128; ++i)
        table[i] = threeDigits(start * std::pow(ratio, i / 127.0));
    return table;
}

// Ruvenna: 256 positions, the largest whole number below the linear value
// (an exact whole number x gives x - 1); position 1 repeats position 0.
inline TimeTable ruvenna(long divisor, std::initializer_list<std::pair<int, float>> exceptions)
{
    static constexpr std::array<long, 11> points = {400, 480, 600, 720, 880, 1000, 1200, 1600, 2240, 3200, 4000};
    TimeTable table(256);
    for (int i = 0; i < 256; ++i) {
        const Segment s = segment(i, 256);
        const long here = points[s.k] / divisor;
        const long next = s.numerator == 0 ? here : points[s.k + 1] / divisor;
        const long scaled = here * s.denominator + (next - here) * s.numerator;
        table[i] = static_cast<float>((scaled - 1) / s.denominator);
    }
    table[1] = table[0];
    for (const auto& [position, value] : exceptions)
        table[position] = value;
    return table;
}

} // namespace detail

// Kavrinth Parrow

inline TimeTable timeMaping_30to1250()
{
    return detail::steps(30, {{2.5, 36}, {5, 70}, {10, 91}, {15, 99}, {20, 113}, {25, 127}});
}

inline TimeTable timeMaping_60to2500()
{
    return detail::steps(60, {{5, 36}, {10, 70}, {20, 91}, {30, 99}, {40, 113}, {50, 127}});
}

inline TimeTable timeMaping_40to400() { return detail::steps(40, {{1, 39}, {2, 87}, {5, 122}, {10, 127}}); }

inline TimeTable timeMaping_80to800() { return detail::steps(80, {{2, 39}, {4, 87}, {10, 122}, {20, 127}}); }

inline TimeTable timeMaping_2to2500()
{
    return detail::steps(2, {{1, 10}, {2, 19}, {5, 33}, {10, 53}, {25, 113}, {50, 127}});
}

// Kavrinth Tessaly (rates, stored as beat lengths in ms)

inline TimeTable timeMaping_60to600BPM()
{
    TimeTable table(128);
    for (int i = 0; i < 128; ++i)
        table[i] = static_cast<float>(10000.0 * std::pow(100.0, -i / 127.0));
    return table;
}

inline TimeTable timeMaping_60to600BPM_V()
{
    return detail::bpmTable({6, 18, 36, 54, 72, 90, 120, 180, 270, 420, 600});
}

inline TimeTable timeMaping_60to600BPM_P() { return timeMaping_60to600BPM_V(); }

inline TimeTable timeMaping_60to600BPM_F()
{
    return detail::geometricTable(
        {10000, 2511.886, 1000, 831.764, 691.831, 549.541, 436.516, 346.737, 288.403, 229.087, 100});
}

inline TimeTable timeMaping_90to600BPM()
{
    return detail::geometricTable(
        {663.743, 316.228, 251.189, 218.776, 190.546, 165.959, 151.356, 138.038, 125.893, 117.490, 100});
}

inline TimeTable timeMaping_69to600BPM()
{
    return detail::geometricTable(
        {859.014, 666.807, 501.187, 446.684, 398.107, 316.228, 251.189, 190.546, 158.489, 131.826, 100});
}

inline TimeTable timeMaping_27to550BPM()
{
    TimeTable table = detail::geometricTable(
        {1974.419, 1398.699, 1098.813, 863.224, 678.146, 532.749, 377.405, 249.545, 170.790, 134.172, 109.102});
    table[0] = 2226.186f;
    table[1] = 2226.186f;
    return table;
}

inline TimeTable timeMaping_33to78BPM()
{
    TimeTable table(128);
    for (int i = 0; i < 127; ++i)
        table[i] = static_cast<float>(1800.340 * std::pow(771.925 / 1800.340, i / 126.0));
    table[127] = 766.0f;
    return table;
}

// About 60000 / (255 * 2^sqrt(i / 127)) ms, pinned at its ends and its middle.
inline TimeTable timeMaping_255to510BPM()
{
    TimeTable table(128);
    for (int i = 0; i < 128; ++i)
        table[i] = static_cast<float>(60000.0 / (255.0 * std::exp2(std::sqrt(i / 127.0))));
    table[0] = 234.924f;
    table[1] = 220.941f;
    table[2] = 215.395f;
    table[3] = 211.235f;
    table[64] = 143.786f;
    table[126] = 117.968f;
    table[127] = 117.647f;
    return table;
}

// Kavrinth Cendral (whole milliseconds, three significant digits)

inline TimeTable timeMaping_200to20000()
{
    return detail::cendralLinear({200, 350, 500, 700, 900, 1100, 1300, 1600, 2500, 4000, 20000});
}

inline TimeTable timeMaping_500to20000()
{
    return detail::cendralLinear({500, 800, 1100, 1500, 1900, 2400, 2900, 3500, 6000, 8000, 20000});
}

inline TimeTable timeMaping_800to10000()
{
    return detail::cendralLinear({800, 900, 1100, 1400, 1800, 2200, 2800, 3800, 5000, 7000, 10000});
}

inline TimeTable timeMaping_1000to50000()
{
    return detail::cendralLinear({1000, 2000, 3000, 3600, 4200, 5000, 6000, 7000, 10000, 20000, 50000});
}

inline TimeTable timeMaping_200to1500()
{
    return detail::cendralLinear({200, 220, 240, 270, 300, 350, 420, 530, 700, 900, 1500});
}

inline TimeTable timeMaping_50to2000()
{
    return detail::cendralLinear({50, 200, 300, 400, 550, 700, 850, 1000, 1200, 1400, 2000});
}

inline TimeTable timeMaping_500to20000_2() { return detail::cendralGeometric(500, 40); }

inline TimeTable timeMaping_133to400() { return detail::cendralGeometric(133, 400.0 / 133.0); }

// Ruvenna (256 positions)

inline TimeTable timeMaping_399to3999()
{
    return detail::ruvenna(1, {{140, 1097},
                               {172, 1497},
                               {184, 1737},
                               {194, 1988},
                               {218, 2766},
                               {231, 3246},
                               {239, 3497},
                               {247, 3748},
                               {250, 3842}});
}

inline TimeTable timeMaping_199to1999()
{
    return detail::ruvenna(2, {{140, 548}, {172, 748}, {184, 868}, {239, 1748}});
}

inline TimeTable timeMaping_99to999() { return detail::ruvenna(4, {}); }

// Model code -> time id -> table, gathered from the models' profiles.
inline const TimeTables time = [] {
    TimeTables tables;
    for (const ModelProfile* profile : allProfiles())
        for (const TimeTableEntry& entry : profile->document.timeTables)
            tables[static_cast<std::uint16_t>(DeviceTypes::FidPidFromType(profile->type))].emplace(entry.timeId,
                                                                                                   entry.table());
    return tables;
}();

// A copy of the table, or an empty one when the model or the time id has none.
inline TimeTable timeTable(std::uint16_t fidpid, std::uint8_t timeId)
{
    const auto model = time.find(fidpid);
    if (model == time.end())
        return {};
    const auto table = model->second.find(timeId);
    return table == model->second.end() ? TimeTable{} : table->second;
}

// Time texts. Each takes a time in milliseconds and appends the unit text as
// given. Digits never depend on the locale.

// Whole milliseconds, the fraction cut off.
inline std::string floatToMS(float time, const std::string& unit) { return ValueFormat::truncatedDecimal(time) + unit; }

// The rate in Hz with two decimals; 99.5 Hz and above (and no rate at all) give
// an empty text.
inline std::string floatToHZ(float time, const std::string& unit)
{
    const double hz = 1000.0 / static_cast<double>(time);
    if (!(hz >= 0.0) || !(hz < 99.5))
        return {};
    std::int64_t whole = 0;
    std::int64_t hundredths = 0;
    if (hz < 1.0) {
        const auto n = static_cast<std::int64_t>(std::floor(hz * 100.0 + 0.5));
        whole = n / 100;
        hundredths = n % 100;
    } else {
        // Rounded to thousandths, the thousandths digit then dropped.
        const auto m = static_cast<std::int64_t>(std::floor(hz * 1000.0 + 0.5));
        whole = m / 1000;
        hundredths = m % 1000 / 10;
    }
    std::string text = ValueFormat::decimal(whole) + ".";
    text += static_cast<char>('0' + hundredths / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text + unit;
}

// Beats per minute: one decimal below 100, none up to 999.5, from there in
// thousands with a "K" (one decimal below 9.9 thousand).
inline std::string floatToBPM(float time, const std::string& unit)
{
    float bpm = static_cast<float>(60.0 * (1000.0 / static_cast<double>(time)));
    bpm = std::floor(bpm * 100.0f) / 100.0f;
    float shown = 60.0f * (1000.0f / (60000.0f / bpm));
    int decimals = 0;
    std::string suffix;
    if (shown < 100.0f) {
        decimals = 1;
    } else if (shown >= 999.5f) {
        shown /= 1000.0f;
        suffix = "K";
        decimals = shown < 9.9f ? 1 : 0;
    }
    return ValueFormat::fixed(shown, decimals) + suffix + unit;
}

// Seconds with two decimals up to 9.99999 s and one above, from 1000 ms up
// ("+" in front when the fidpid is not 0); whole milliseconds below.
inline std::string floatToSec(float time, std::uint16_t fidpid, const std::string& secondsUnit,
                              const std::string& millisecondsUnit)
{
    if (time >= 1000.0f) {
        const float seconds = time / 1000.0f;
        const std::string text = ValueFormat::fixed(seconds, seconds <= 9.99999f ? 2 : 1) + secondsUnit;
        return fidpid != 0 ? "+" + text : text;
    }
    return ValueFormat::fixed(time, 0) + millisecondsUnit;
}

} // namespace DC::Mappings
