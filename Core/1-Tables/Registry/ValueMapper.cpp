/*
 * Builds the callbacks that turn a raw control value into display text or into a number. A builder
 * only stores its settings in the callback; the arithmetic runs when the callback is called.
 * Display and reverse builders of the same kind share the helpers at the top, so text and number
 * follow one formula. The table builders return an empty callback for an empty table, which the
 * mapper classes answer with the raw value. Of the callbacks here, only the one from
 * createCNJQDecay reads the effect type.
 */
#include "Registry/ValueMapper.h"

#include "Registry/LagTimeMapper.h"
#include "Registry/ValueConverter.h"
#include "Registry/ValueTextTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using ValueFormat::decimal;
using ValueFormat::fixed;

namespace {

using Display = ValueMapperFactory::DisplayCallback;
using Reverse = ValueMapperFactory::ReverseCallback;

// A list entry by index; at or past the end, and below 0, the last entry.
template <class List>
const typename List::value_type& entryOrLast(const List& list, std::int32_t index)
{
    // The list must not be empty, because back() is undefined there; both callers test for that
    // first.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return list.back();
    return list[static_cast<std::size_t>(index)];
}

float dbValue(std::int32_t v, std::int32_t min, std::int32_t max, std::uint16_t steps)
{
    return static_cast<float>(v) / static_cast<float>(steps) * (static_cast<float>(max) - static_cast<float>(min)) +
           static_cast<float>(min);
}

// The scale starts at raw 1, which gives min, and reaches max at raw `steps`. With 0.05, 1 and 20,
// raw 2 gives 0.95 / 19 + 0.05 = 0.1. `steps` must not be 1, which would divide by zero.
float releaseValue(std::int32_t v, float min, float max, std::uint16_t steps)
{
    return (static_cast<float>(v) - 1.0f) / (static_cast<float>(steps) - 1.0f) * (max - min) + min;
}

// Linear interpolation along a table; the position scale is n - 1, or n when uniform.
float tableValue(std::int32_t v, std::int32_t maxRaw, const std::vector<float>& table, bool uniform)
{
    // An empty table would make n - 1 wrap round, so the builders turn one away before they create
    // a callback.
    const std::size_t n = table.size();
    // With 5 entries and maxRaw 255, raw 255 lands on position 4, the last entry. The uniform
    // scale stretches to 5, so the last entry is reached at about raw 204 and held from there.
    const float scale = static_cast<float>(uniform ? n : n - 1);
    const float pos = static_cast<float>(v) / static_cast<float>(maxRaw) * scale;
    // From the last entry on there is no right-hand neighbour for table[i + 1] to read. A negative
    // raw value also gives the last entry, and so does a maxRaw of 0, which makes the position
    // infinite or NaN.
    if (v < 0 || !std::isfinite(pos) || pos < 0.0f || pos >= static_cast<float>(n - 1))
        return table.back();
    const auto i = static_cast<std::size_t>(std::trunc(pos));
    const float frac = pos - std::floor(pos);
    return frac * (table[i + 1] - table[i]) + table[i];
}

// Cuts the text to sign, one digit, point and one decimal, which fits magnitudes below 10. Raw 45
// gives 1.5, then "+1.500000", then "+1.5 dB"; raw 30 counts as positive and gives "+0.0 dB".
std::string cnjqBoostText(std::int32_t v)
{
    const float x = (static_cast<float>(v) - 30.0f) / 10.0f;
    std::string s = ValueFormat::sixDecimal(x);
    if (x >= 0)
        s.insert(0, "+");
    return s.substr(0, 4) + " dB";
}

// With centre 6, raw 2 gives "L+4", raw 6 "CTR" and raw 9 "R+3". The 64-bit arguments keep the
// differences of 32-bit raw values from overflowing.
std::string panText(std::int64_t v, std::int64_t centre)
{
    if (v < centre)
        return "L+" + decimal(centre - v);
    if (v == centre)
        return "CTR";
    return "R+" + decimal(v - centre);
}

} // namespace

// General display builders

Display ValueMapperFactory::createDBMapper(std::int32_t min, std::int32_t max, std::uint16_t steps, std::string unit)
{
    // The unit follows the number directly, so a blank between them has to be part of the unit.
    return [=](std::int32_t v, std::int32_t) { return fixed(dbValue(v, min, max, steps), 1) + unit; };
}

Display ValueMapperFactory::createVectorMapper(std::vector<std::string> values)
{
    return [values = std::move(values)](std::int32_t v, std::int32_t) {
        return values.empty() ? decimal(v) : entryOrLast(values, v);
    };
}

Display ValueMapperFactory::createContinousMapper(std::string zeroText)
{
    return [zeroText = std::move(zeroText)](std::int32_t v, std::int32_t) {
        // An empty zeroText means that 0 has no special text and shows as "0".
        return v == 0 && !zeroText.empty() ? zeroText : decimal(v);
    };
}

Display ValueMapperFactory::createReleaseMapper(float min, float max, std::uint16_t steps, std::string zeroText,
                                                std::string unit)
{
    return [=](std::int32_t v, std::int32_t) {
        // An empty zeroText switches the scaling off altogether and shows the raw value.
        if (zeroText.empty())
            return decimal(v);
        // Raw 0 lies below the start of the scale at raw 1, so it has a text of its own.
        if (v == 0)
            return zeroText + unit;
        return fixed(releaseValue(v, min, max, steps), 2) + unit;
    };
}

Display ValueMapperFactory::createVinylMapper()
{
    return [](std::int32_t v, std::int32_t) {
        if (v == 0)
            return std::string("OFF");
        // Two banks of nine: raw 1..9 give "DYNAMIC 1" to "DYNAMIC 9", raw 10..18 "STATIC 1" to
        // "STATIC 9". Subtracting 1 before the remainder and adding it afterwards keeps raw 9 at 9
        // instead of 0.
        return std::string(v >= 10 ? "STATIC " : "DYNAMIC ") + decimal((std::int64_t(v) - 1) % 9 + 1);
    };
}

Display ValueMapperFactory::createLinearlMapper()
{
    // Widened before the addition, because the largest 32-bit value plus 1 would overflow.
    return [](std::int32_t v, std::int32_t) { return decimal(std::int64_t(v) + 1); };
}

Display ValueMapperFactory::createBeatMapper(std::int32_t offset, std::int32_t count)
{
    return [=](std::int32_t v, std::int32_t) {
        // The top two positions are words. With offset 0 and count 18, raw 18 is "ZERO", raw 17
        // "FULL", and raw 16 shows as "16".
        if (v == count)
            return std::string("ZERO");
        if (std::int64_t(v) == std::int64_t(count) - 1)
            return std::string("FULL");
        return decimal(std::int64_t(v) + offset);
    };
}

Display ValueMapperFactory::createBalancedMapper(std::int32_t steps, std::string lowText, std::string highText)
{
    return [steps, lowText = std::move(lowText), highText = std::move(highText)](std::int32_t v, std::int32_t) {
        const std::int64_t centre = steps / 2;
        // The mixed conditional yields a temporary string, which this const reference keeps alive
        // until the callback returns. With 6 steps the centre is 3, so raw 1 gives lowText and
        // "2", raw 5 highText and "2".
        const std::string& side = v < centre ? lowText : v > centre ? highText : std::string();
        return side + " " + decimal(std::llabs(v - centre));
    };
}

Display ValueMapperFactory::plusMinusMapper(std::int32_t steps)
{
    // Integer division rounds the centre down for odd counts: 7 steps put 0 at raw 3.
    return [steps](std::int32_t v, std::int32_t) { return decimal(std::int64_t(v) - steps / 2); };
}

Display ValueMapperFactory::createLevelTrim(const std::string&)
{
    return [](std::int32_t v, std::int32_t) {
        // Rounds, whereas ValueConverter::levelTrim truncates the same curve. Raw 2 lies near
        // -15.9 dB and gives "-16 dB" here but "-15dB" there.
        return ValueFormat::roundedDecimal(static_cast<float>(levelTrimCurve(v))) + " dB";
    };
}

Display ValueMapperFactory::createLagTime(const std::string&)
{
    return [](std::int32_t v, std::int32_t) { return LagTime::text(AtoB(v)); };
}

Display ValueMapperFactory::createSpeed(const std::string&)
{
    return [](std::int32_t v, std::int32_t) {
        if (v == 0)
            return std::string(noTempoText);
        // The raw value is the milliseconds per beat: 500 gives 1000 / 500 * 60 = 120 BPM.
        const double s = 1000.0 / v * 60;
        return ValueFormat::roundedDecimal(static_cast<float>(s)) + " BPM";
    };
}

Display ValueMapperFactory::linearTabledMapper(std::int32_t maxRaw, std::vector<float> table, std::string unit,
                                               std::int32_t precision)
{
    // An empty callback makes ValueMapper show the raw value in decimal.
    if (table.empty())
        return {};
    return [=, table = std::move(table)](std::int32_t v, std::int32_t) {
        return fixed(tableValue(v, maxRaw, table, false), precision) + " " + unit;
    };
}

Display ValueMapperFactory::linearTabledMapper(std::int32_t maxRaw, std::vector<float> table, std::string smallUnit,
                                               std::string unit, std::int32_t smallPrecision, std::int32_t precision)
{
    if (table.empty())
        return {};
    return [=, table = std::move(table)](std::int32_t v, std::int32_t) {
        const float t = tableValue(v, maxRaw, table, false);
        // Table values below 1 move to the smaller unit: 0.25 becomes 250 and is printed with
        // smallPrecision digits, while 1.5 stays as it is.
        if (t < 1.0f)
            return fixed(t * 1000.0f, smallPrecision) + " " + smallUnit;
        return fixed(t, precision) + " " + unit;
    };
}

Display ValueMapperFactory::linearTabledMapperUniform(std::int32_t maxRaw, std::vector<float> table, std::string unit,
                                                      std::int32_t precision)
{
    if (table.empty())
        return {};
    return [=, table = std::move(table)](std::int32_t v, std::int32_t) {
        // The table is in units a thousand times larger than the one shown, whatever the size of
        // the value.
        return fixed(tableValue(v, maxRaw, table, true) * 1000.0f, precision) + " " + unit;
    };
}

// General reverse builders

Reverse ValueMapperFactory::createReversDBMapper(std::int32_t min, std::int32_t max, std::uint16_t steps)
{
    return [=](std::int32_t v) { return dbValue(v, min, max, steps); };
}

Reverse ValueMapperFactory::createVectorMapperReversed(std::vector<float> values)
{
    return [values = std::move(values)](std::int32_t v) {
        return values.empty() ? static_cast<float>(v) : entryOrLast(values, v);
    };
}

Reverse ValueMapperFactory::createContinousMapperReversed()
{
    return [](std::int32_t v) { return static_cast<float>(v); };
}

Reverse ValueMapperFactory::createReversedGeneric()
{
    return [](std::int32_t v) { return static_cast<float>(v); };
}

Reverse ValueMapperFactory::createReleaseMapperReversed(float min, float max, std::uint16_t steps)
{
    return [=](std::int32_t v) { return releaseValue(v, min, max, steps); };
}

Reverse ValueMapperFactory::createLinearlMapperReversed()
{
    return [](std::int32_t v) { return static_cast<float>(std::int64_t(v) + 1); };
}

Reverse ValueMapperFactory::createBalancedMapperReversed(std::int32_t steps)
{
    // Keeps the sign that createBalancedMapper puts into words: with 6 steps, raw 1 gives -2.
    return [steps](std::int32_t v) { return static_cast<float>(std::int64_t(v) - steps / 2); };
}

Reverse ValueMapperFactory::createLevelTrimReversed()
{
    return [](std::int32_t v) { return static_cast<float>(levelTrimCurve(v)); };
}

Reverse ValueMapperFactory::createLagTimeReversed()
{
    return [](std::int32_t v) { return static_cast<float>(AtoB(v) / 100.0); };
}

Reverse ValueMapperFactory::createSpeedReversed()
{
    return [](std::int32_t v) {
        // The display shows noTempoText here; a number has no such text, so 0 stands for it and
        // the division by zero is avoided.
        if (v == 0)
            return 0.0f;
        return static_cast<float>(1000.0 / (v / 60.0));
    };
}

Reverse ValueMapperFactory::linearTabledMapperReversed(std::int32_t maxRaw, std::vector<float> table)
{
    if (table.empty())
        return {};
    // Uses the n - 1 scale, so it matches linearTabledMapper and not the uniform variant.
    return [maxRaw, table = std::move(table)](std::int32_t v) { return tableValue(v, maxRaw, table, false); };
}

// Parrow JQ

Display ValueMapperFactory::createPRJQTime(const std::string&)
{
    return [](std::int32_t v, std::int32_t) {
        return ValueFormat::roundedDecimal(static_cast<float>(v) / 1000.0f) + " ms";
    };
}

// The number stays in the raw microseconds, while the display text is divided by 1000.
Reverse ValueMapperFactory::createPRJQTimeReversed() { return createReversedGeneric(); }

Display ValueMapperFactory::createPRJQGenericPan(const std::string&)
{
    return [](std::int32_t v, std::int32_t) { return panText(v, 6); };
}

Display ValueMapperFactory::createPRJQPan(const std::string&)
{
    // Centred on 8 rather than the 6 of the generic pan, so raw 0 gives "L+8".
    return [](std::int32_t v, std::int32_t) { return panText(v, 8); };
}

Display ValueMapperFactory::createPRJQDrumHeadEditPan(const std::string& unit) { return createPRJQGenericPan(unit); }

Display ValueMapperFactory::createPRJQMultiConfigPan(const std::string& unit) { return createPRJQGenericPan(unit); }

Display ValueMapperFactory::createPRJQDrumHeadEditPlayback(const std::string&)
{
    return [](std::int32_t v, std::int32_t) {
        switch (v) {
        case 0:
            return std::string("0");
        case 1:
            return std::string("50");
        case 2:
            return std::string("100");
        default:
            return std::string();
        }
    };
}

Display ValueMapperFactory::createPRJQMultiConfigTime(const std::string&)
{
    return [](std::int32_t v, std::int32_t) { return decimal(v); };
}

Display ValueMapperFactory::createPRJQMultiConfigFilter(const std::string&)
{
    return [](std::int32_t v, std::int32_t) {
        const auto& table = ValueTables::PRJQMultiConfigFilterValues;
        // An index outside the table gives an empty text here, not the last entry as in
        // createVectorMapper.
        if (v < 0 || static_cast<std::size_t>(v) >= table.size())
            return std::string();
        return std::string(table[static_cast<std::size_t>(v)]);
    };
}

Display ValueMapperFactory::createPRJQSpectralDensity(const std::string&)
{
    return [](std::int32_t v, std::int32_t) {
        if (v < 0)
            return std::string();
        // Sixteen bands of 16 raw values each: raw 100 gives 1600 / 256 = 6. The cap holds raw
        // values from 256 up in the last band, and the 64-bit product cannot overflow.
        const auto index = std::min<std::int64_t>(std::int64_t(v) * 16 / 256, 15);
        return std::string(ValueTables::PRJQSpectralDensityValues[static_cast<std::size_t>(index)]);
    };
}

Display ValueMapperFactory::createPRJQMultiTapCutoff(const std::string&)
{
    return [](std::int32_t v, std::int32_t) {
        // An exponential sweep from 120 at raw 0 to 120 * 160 = 19200 at raw 255.
        const float f = 120.0f * std::pow(160.0f, static_cast<float>(v) / 255.0f);
        if (f < 1000.0f)
            return ValueFormat::truncatedDecimal(f);
        if (f < 10000.0f) {
            // The "k" takes the place of the decimal point: raw 128 gives about 1533, so 15
            // hundreds, whose last digit makes "1k5". Truncation keeps 9999 at "9k9".
            const auto hundreds = static_cast<std::int64_t>(std::trunc(f / 100.0f));
            return ValueFormat::truncatedDecimal(f / 1000.0f) + "k" + decimal(hundreds % 10);
        }
        return ValueFormat::truncatedDecimal(f / 1000.0f) + "k";
    };
}

Display ValueMapperFactory::createPRJQBoost(const std::string&)
{
    return [](std::int32_t v, std::int32_t) { return cnjqBoostText(v); };
}

Reverse ValueMapperFactory::createPRJQBoostReversed() { return createCNJQBoostReversed(); }

// Cendral JQ

Display ValueMapperFactory::createCNJQDecay(const std::string&)
{
    return [](std::int32_t v, std::int32_t effectType) {
        // A negative effect type gives no text, 1 or more shows the raw value as milliseconds, and
        // 0 goes on to the percentage.
        if (effectType < 0)
            return std::string();
        if (effectType >= 1)
            return decimal(v) + " ms";
        std::string s = decimal(std::llround(v / 10.0));
        if (s.size() >= 3)
            s.insert(s.size() - 1, ".");
        return s + " %";
    };
}

Reverse ValueMapperFactory::createCNJQDecayReversed() { return createReversedGeneric(); }

Display ValueMapperFactory::createCNJQBoost(const std::string&)
{
    return [](std::int32_t v, std::int32_t) { return cnjqBoostText(v); };
}

Reverse ValueMapperFactory::createCNJQBoostReversed()
{
    return [](std::int32_t v) { return (static_cast<float>(v) - 30.0f) / 10.0f; };
}

// Ready-made mappers

std::shared_ptr<ValueMapper> ValueMapperFactory::createTimeMapper(std::uint16_t, const std::string&, std::nullptr_t)
{
    // A bare nullptr gives the template overload nothing to deduce Pedal from, so it needs this
    // one; the mapper shows plain decimals.
    return std::make_shared<ValueMapper>();
}

std::shared_ptr<ValueMapper> ValueMapperFactory::createPRJQMultiConfigTimeMapper(IntSource patternSource)
{
    return std::make_shared<ValueMapper>([source = std::move(patternSource)](std::int32_t v, std::int32_t) {
        // Asked again at each call, so the text follows a pattern change without a new mapper. An
        // empty source counts as pattern 0.
        const int pattern = source ? source() : 0;
        if (pattern == 8 || pattern == 15)
            return decimal(v);
        // Sixteen raw values share one entry, so raw 100 reads entry 6; the clamp keeps the index
        // within 0..15.
        const auto index = std::clamp<std::int32_t>(v / 16, 0, 15);
        const std::int32_t d = ValueTables::PRJQMultiConfigTimeDisplayValues[static_cast<std::size_t>(index)];
        // The table holds tenths: an entry of 125 would show as "12.5".
        return decimal(d / 10) + "." + decimal(d % 10);
    });
}

std::shared_ptr<ValueMapper> ValueMapperFactory::createPRJQTopLevelTimeMapper(IntSource modeSource)
{
    return std::make_shared<ValueMapper>([source = std::move(modeSource)](std::int32_t v, std::int32_t) {
        const int mode = source ? source() : 0;
        if (mode != 1)
            return ValueFormat::roundedDecimal(static_cast<float>(v) / 1000.0f) + " ms";
        if (v == 0)
            return std::string(noTempoText);
        // Raw microseconds per beat become milliseconds first: 500000 gives 60000 / 500 = 120,
        // shown as "120.0 BPM".
        const float b = 60000.0f / (static_cast<float>(v) / 1000.0f);
        if (b < 1000.0f) {
            const float r = std::round(b * 10.0f) / 10.0f;
            // Whole tenths as an integer, so that the quotient and remainder by 10 give the digits
            // on either side of the point.
            const auto n = std::lround(r * 10.0f);
            return decimal(n / 10) + "." + decimal(n % 10) + " BPM";
        }
        return ValueFormat::roundedDecimal(b) + " BPM";
    });
}

MapperPair ValueMapperFactory::baseMapper(DisplayCallback withUnit, DisplayCallback withoutUnit,
                                          ReverseCallback reverse)
{
    return MapperPair{std::move(withUnit), std::move(withoutUnit), std::move(reverse)};
}
