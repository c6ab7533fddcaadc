/*
 * Holds the display and reverse callbacks of the parameters of each model and makes mappers from
 * them. One function per model fills a map keyed by parameter name, buildTable joins these maps
 * under the model ids, and _map keeps the result for the life of the program. createMapper looks a
 * parameter up there and wraps copies of its callbacks. Names must match exactly, including case,
 * blanks and channel prefix. An entry may leave a callback empty ({}), and the mapper built from
 * it then yields the raw value.
 */
#include "Registry/ValueMapper.h"

#include "Registry/ValueTextTables.h"
#include "Utils/ParamKeyGrammar.h"

#include <utility>

namespace {

using F = ValueMapperFactory;
using Entries = std::map<std::string, MapperPair>;
using namespace ValueTables;

// The first two parameters have the same type, so the compiler does not notice when the texts with
// and without unit are swapped.
MapperPair pair(F::DisplayCallback withUnit, F::DisplayCallback withoutUnit, F::ReverseCallback reverse)
{
    return F::baseMapper(std::move(withUnit), std::move(withoutUnit), std::move(reverse));
}

Entries parrow()
{
    // emplace leaves an existing entry alone, so a name entered twice for a model keeps its first
    // mapping without any notice.
    Entries e;
    // Raw 0..60 covers -3 to 3 dB in steps of 0.1, with 0 dB at raw 30. The three calls must keep
    // the same range and step count, or the texts and the number drift apart.
    e.emplace("Boost", pair(F::createDBMapper(-3, 3, 60, " dB"), F::createDBMapper(-3, 3, 60, ""),
                            F::createReversDBMapper(-3, 3, 60)));
    // The three lists are read with the same raw index, so they must agree in order and length.
    // Past its end a list repeats its last entry, so a shorter one would go wrong without an
    // error.
    e.emplace("High pass", pair(F::createVectorMapper(texts(highPassValueList)),
                                F::createVectorMapper(texts(highPassValueListNoUnit)),
                                F::createVectorMapperReversed(numbers(highPassValueListRevers))));
    // Only the text with unit has a callback; the text without unit is the raw value in decimal
    // and the number is the raw value itself.
    e.emplace("Interval", pair(F::createVectorMapper(texts(interval2Values)), {}, {}));
    e.emplace("Rise time",
              pair(F::createVectorMapper(texts(riseTimeValues)), F::createVectorMapper(texts(riseTimeValuesNoUnits)),
                   F::createVectorMapperReversed(numbers(riseTimeValuesRevers))));
    e.emplace("Swell: Rise time", pair(F::createVectorMapper(texts(autoswellRiseTimeValues)),
                                       F::createVectorMapper(texts(autoswellRiseTimeValuesNoUnit)),
                                       F::createVectorMapperReversed(numbers(autoswellRiseTimeValuesRevers))));
    // The missing reverse gives the same numbers as createContinousMapperReversed, because the
    // default also returns the raw value.
    e.emplace("Smear", pair(F::createContinousMapper("OFF"), F::createContinousMapper("OFF"), {}));
    // Raw 0 shows the fixed "0.01s"; the computed scale runs from "0.05s" at raw 1 to "1.00s" at
    // raw 20.
    e.emplace("Release",
              pair(F::createReleaseMapper(0.05f, 1, 20, "0.01", "s"), F::createReleaseMapper(0.05f, 1, 20, "0.01", ""),
                   F::createReleaseMapperReversed(0.05f, 1, 20)));
    e.emplace("Trem: Speed",
              pair(F::createVectorMapper(texts(tremSpeedValues)), F::createVectorMapper(texts(tremSpeedValues)),
                   F::createVectorMapperReversed(numbers(tremSpeedValuesRevers))));
    e.emplace("Trem: Depth", pair(F::createContinousMapper("OFF"), F::createContinousMapper("OFF"),
                                  F::createContinousMapperReversed()));
    e.emplace("Filter: Speed",
              pair(F::createVectorMapper(texts(tremSpeedValues)), F::createVectorMapper(texts(tremSpeedValues)),
                   F::createVectorMapperReversed(numbers(tremSpeedValuesRevers))));
    e.emplace("Filter: Depth", pair(F::createContinousMapper("OFF"), F::createContinousMapper("OFF"),
                                    F::createContinousMapperReversed()));
    e.emplace("Filter Q", pair(F::createVectorMapper(texts(QValues)), F::createVectorMapper(texts(QValues)),
                               F::createVectorMapperReversed(numbers(QValuesRevers))));
    e.emplace("Sample rate",
              pair(F::createVectorMapper(texts(sampleRateValues)), F::createVectorMapper(texts(sampleRateValuesNoUnit)),
                   F::createVectorMapperReversed(numbers(sampleRateValuesRevers))));
    e.emplace("Bit Depth",
              pair(F::createVectorMapper(texts(bitDepthValues)), F::createVectorMapper(texts(bitDepthValuesNoUnit)),
                   F::createVectorMapperReversed(numbers(bitDepthValuesRevrers))));
    // Without a second callback the plain text is the raw position: raw 12 shows "STATIC 3" with
    // unit and "12" without.
    e.emplace("Vinyl", pair(F::createVinylMapper(), {}, {}));
    e.emplace("Time 2", pair(F::createVectorMapper(texts(time2Values)), F::createVectorMapper(texts(time2Values)),
                             F::createVectorMapperReversed(numbers(time2ValuesRevers))));
    e.emplace("Repeats 2", pair(F::createContinousMapper("TRACK"), F::createContinousMapper("TRACK"),
                                F::createContinousMapperReversed()));
    e.emplace("Dual_Mix 2", pair(F::createContinousMapper("TRACK"), F::createContinousMapper("TRACK"),
                                 F::createContinousMapperReversed()));
    // Both the text and the number count from 1, so raw 0 is pattern 1.
    e.emplace("Pattern", pair(F::createLinearlMapper(), F::createLinearlMapper(), F::createLinearlMapperReversed()));
    return e;
}

Entries tessaly()
{
    Entries e;
    // The first beat has one position fewer and starts at "1" for raw 0: raw 16 is "FULL" and raw
    // 17 "ZERO". The other beats start at "0" and reach these words at raw 17 and 18.
    e.emplace("Beat 1", pair(F::createBeatMapper(1, 17), {}, {}));
    for (int beat = 2; beat <= 8; ++beat)
        e.emplace("Beat " + std::to_string(beat), pair(F::createBeatMapper(0, 18), {}, {}));
    // The same name as in parrow() but with the lists that parrow() uses for "Swell: Rise time"; a
    // name has its meaning only within its model.
    e.emplace("Rise time", pair(F::createVectorMapper(texts(autoswellRiseTimeValues)),
                                F::createVectorMapper(texts(autoswellRiseTimeValuesNoUnit)),
                                F::createVectorMapperReversed(numbers(autoswellRiseTimeValuesRevers))));
    e.emplace("Sample rate",
              pair(F::createVectorMapper(texts(sampleRateValues)), F::createVectorMapper(texts(sampleRateValuesNoUnit)),
                   F::createVectorMapperReversed(numbers(sampleRateValuesRevers))));
    // Spelled with a small "d", unlike the "Bit Depth" of parrow(). The unit table makes the same
    // distinction, so both places have to change together.
    e.emplace("Bit depth",
              pair(F::createVectorMapper(texts(bitDepthValues)), F::createVectorMapper(texts(bitDepthValues)),
                   F::createVectorMapperReversed(numbers(bitDepthValuesRevrers))));
    for (const char* name : {"Vinyl", "Resonance", "Dry level"})
        e.emplace(name, pair(F::createContinousMapper("OFF"), F::createContinousMapper("OFF"),
                             F::createContinousMapperReversed()));
    return e;
}

Entries cendral()
{
    Entries e;
    e.emplace("Boost", pair(F::createDBMapper(-3, 3, 60, " dB"), F::createDBMapper(-3, 3, 60, ""),
                            F::createReversDBMapper(-3, 3, 60)));
    e.emplace("Shift 1", pair(F::createVectorMapper(texts(intervalValues)), {}, {}));
    e.emplace("Shift 2", pair(F::createVectorMapper(texts(secondaryIntervalValues)), {}, {}));
    e.emplace("Amount", pair(F::createContinousMapper("OFF"), F::createContinousMapper("OFF"),
                             F::createContinousMapperReversed()));
    e.emplace("Late level", pair(F::createContinousMapper("OFF"), F::createContinousMapper("OFF"),
                                 F::createContinousMapperReversed()));
    // Six steps put the centre at raw 3: raw 1 reads "FRONT 2" and its number is -2, raw 5 reads
    // "BACK 2" and its number is 2.
    e.emplace("Location Y", pair(F::createBalancedMapper(6, "FRONT", "BACK"), F::createBalancedMapper(6, "", ""),
                                 F::createBalancedMapperReversed(6)));
    // With no reverse callback the number is not centred: raw 1 gives 1 here, but -2 for "Location
    // Y".
    e.emplace("Location X",
              pair(F::createBalancedMapper(6, "LEFT", "RIGHT"), F::createBalancedMapper(6, "LEFT", "RIGHT"), {}));
    e.emplace("Rise time", pair(F::createVectorMapper(texts(autoswellRiseTimeValues)),
                                F::createVectorMapper(texts(autoswellRiseTimeValuesNoUnit)),
                                F::createVectorMapperReversed(numbers(autoswellRiseTimeValuesRevers))));
    return e;
}

Entries osmuth()
{
    Entries e;
    // createLevelTrim ignores its argument, so both texts carry the suffix that the callback adds
    // itself.
    e.emplace("Level Trim", pair(F::createLevelTrim("dB"), F::createLevelTrim(""), F::createLevelTrimReversed()));
    return e;
}

Entries hathervane()
{
    Entries e;
    // The number of arguments picks the overload: the call with two units shows table values below
    // 1 times 1000 as "ms" and the others as "sec". The second text and the number read a separate
    // table, which must describe the same curve.
    e.emplace("Pre-Delay", pair(F::linearTabledMapper(255, numbers(hathervanePredelayTable), "ms", "sec", 1, 2),
                                F::linearTabledMapper(255, numbers(hathervanePredelayTableMS), "", 4),
                                F::linearTabledMapperReversed(255, numbers(hathervanePredelayTableMS))));
    // One table serves both texts and the number, so they cannot disagree except by the rounding
    // to two digits.
    e.emplace("Decay", pair(F::linearTabledMapper(255, numbers(hathervaneTimeTable), "sec", 2),
                            F::linearTabledMapper(255, numbers(hathervaneTimeTable), "", 2),
                            F::linearTabledMapperReversed(255, numbers(hathervaneTimeTable))));
    e.emplace("mp adjust", pair(F::createContinousMapper("DEFAULT"), F::createContinousMapper("DEFAULT"),
                                F::createContinousMapperReversed()));
    return e;
}

Entries lirra()
{
    Entries e;
    e.emplace("Lag Time", pair(F::createLagTime("ms"), F::createLagTime(""), F::createLagTimeReversed()));
    return e;
}

Entries wexley()
{
    Entries e;
    // Raw 500 gives "120 BPM" and the number 120; raw 0 gives noTempoText and the number 0.
    e.emplace("Speed", pair(F::createSpeed("BPM"), F::createSpeed(""), F::createSpeedReversed()));
    return e;
}

Entries parrowJQ()
{
    Entries e;
    // The nested names are built by the createAbsoluteParamName functions, so a change to their
    // format changes these keys too, and lookups must use names of the same form. The reverse
    // callbacks inside this loop all return the raw value.
    for (const char* channel : {"[1]", "[2]"}) {
        // Heads are numbered from 1 within their name, whereas the array index further down starts
        // at 0.
        for (int head = 1; head <= 4; ++head) {
            const std::string member = "HEAD" + std::to_string(head);
            e.emplace(createAbsoluteParamNameForObjType(channel, "DRUM", "HEAD EDIT", member, "PLAYBACK"),
                      pair(F::createPRJQDrumHeadEditPlayback(""), F::createPRJQDrumHeadEditPlayback(""),
                           F::createReversedGeneric()));
            e.emplace(
                createAbsoluteParamNameForObjType(channel, "DRUM", "HEAD EDIT", member, "PAN"),
                pair(F::createPRJQDrumHeadEditPan(""), F::createPRJQDrumHeadEditPan(""), F::createReversedGeneric()));
        }
        for (int index = 0; index < 8; ++index) {
            const auto name = [&](const char* leaf) {
                return createAbsoluteParamNameForArray(channel, "MULTI", "CONFIG", leaf, index);
            };
            // This callback sees no pattern and shows the plain raw value. The text that depends
            // on the pattern comes from createPRJQMultiConfigTimeMapper, which is not part of this
            // table.
            e.emplace(name("TIME"), pair(F::createPRJQMultiConfigTime(""), F::createPRJQMultiConfigTime(""),
                                         F::createReversedGeneric()));
            e.emplace(name("FILTER"), pair(F::createPRJQMultiConfigFilter(""), F::createPRJQMultiConfigFilter(""),
                                           F::createReversedGeneric()));
            e.emplace(name("PAN"), pair(F::createPRJQMultiConfigPan(""), F::createPRJQMultiConfigPan(""),
                                        F::createReversedGeneric()));
            e.emplace(name("CUTOFF"), pair(F::createPRJQMultiTapCutoff(""), F::createPRJQMultiTapCutoff(""),
                                           F::createReversedGeneric()));
        }
        // A std::string, because two C strings cannot be joined with +.
        const std::string prefix = channel;
        e.emplace(prefix + "SPECTR DENSITY",
                  pair(F::createPRJQSpectralDensity(""), F::createPRJQSpectralDensity(""), F::createReversedGeneric()));
        // Shows milliseconds whatever the mode; the tempo text needs the mapper from
        // createPRJQTopLevelTimeMapper.
        e.emplace(prefix + "TIME", pair(F::createPRJQTime("ms"), F::createPRJQTime(""), F::createPRJQTimeReversed()));
        e.emplace(prefix + "PAN", pair(F::createPRJQPan(""), F::createPRJQPan(""), F::createReversedGeneric()));
    }
    // Has no channel prefix, so it is entered once, outside the loop.
    e.emplace("BOOST", pair(F::createPRJQBoost("dB"), F::createPRJQBoost(""), F::createPRJQBoostReversed()));
    return e;
}

Entries cendralJQ()
{
    Entries e;
    // The text depends on the effect type passed to map(), while the number is the raw value for
    // all types.
    for (const char* name : {"[1]Decay", "[2]Decay"})
        e.emplace(name, pair(F::createCNJQDecay("ms"), F::createCNJQDecay(""), F::createCNJQDecayReversed()));
    e.emplace("BOOST", pair(F::createCNJQBoost("dB"), F::createCNJQBoost(""), F::createCNJQBoostReversed()));
    return e;
}

F::MappingTable buildTable()
{
    // The order of the calls does not matter, since the map sorts by id. Units for getUnits are
    // kept apart in unitMap: 0x1707, 0x1801 and 0x1802 have no entry there, so their unit is
    // empty.
    F::MappingTable table;
    table.emplace(0x1201, parrow());
    table.emplace(0x1202, tessaly());
    table.emplace(0x1203, cendral());
    table.emplace(0x1303, osmuth());
    table.emplace(0x1901, hathervane());
    table.emplace(0x1705, lirra());
    table.emplace(0x1707, wexley());
    table.emplace(0x1802, parrowJQ());
    table.emplace(0x1801, cendralJQ());
    return table;
}

} // namespace

const ValueMapperFactory::MappingTable& ValueMapperFactory::_map()
{
    // Never deleted, so the reference stays valid for objects destroyed at program exit. The first
    // call builds the whole table, and the language makes other threads wait until it is done.
    static const auto& table = *new MappingTable(buildTable());
    return table;
}

ValueMappingGroup ValueMapperFactory::createMapper(std::uint16_t fidpid, const std::string& paramName)
{
    const auto& table = _map();
    if (const auto model = table.find(fidpid); model != table.end()) {
        if (const auto entry = model->second.find(paramName); entry != model->second.end()) {
            const MapperPair& p = entry->second;
            // Each call copies the callbacks, including the lists captured in them, into new
            // mappers. Keeping the group is therefore cheaper than asking again for each value.
            return {std::make_shared<ValueMapper>(p.withUnit), std::make_shared<ValueMapper>(p.withoutUnit),
                    std::make_shared<ReverseValueMapper>(p.reverse)};
        }
    }
    // An unknown model or name still gets three real mappers that pass the raw value through, so
    // callers need no null check.
    return {std::make_shared<ValueMapper>(), std::make_shared<ValueMapper>(), std::make_shared<ReverseValueMapper>()};
}
