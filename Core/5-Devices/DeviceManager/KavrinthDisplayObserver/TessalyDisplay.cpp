// The Tessaly's engine display tables.

#include "DeviceManager/KavrinthDisplayObserver/DisplayTableBuilder.h"

using namespace DisplaySeries;
using namespace DisplayTableBuilder;

namespace TessalyDisplay {

namespace {

Texts wholeToSixteenth()
{
    // The two longer notes push the shared divisions up by two places: value 2 here shows what
    // value 0 shows on a Parrow engine.
    Texts out{" WHOLE", " HALF "};
    for (auto& text : tapDivisions())
        out.push_back(std::move(text));
    return out;
}

Texts spread() { return {" OFF  ", " 1/4  ", " 1/2  ", " 3/4  ", " FULL "}; }

// A bar that grows a fifth of a cell per value ("#", "$", "%", "&", "'"),
// six cells wide: 30 texts, "#     " to "''''''".
Texts fifthsBar()
{
    // Holds the glyphs for one to four fifths; a full cell is the quote mark, written by the
    // string constructor below. The remainder less one is therefore the index, and a remainder of
    // zero adds no partial cell.
    static constexpr char glyphs[] = {'#', '$', '%', '&'};
    Texts out;
    for (int step = 1; step <= 30; ++step) {
        // Step 7, which is CC value 6, gives one full cell, then $ for the two remaining fifths,
        // then four spaces. At step 30 six cells are full and the padding is zero, so the
        // subtraction never goes below it.
        std::string text(static_cast<std::size_t>(step / 5), '\'');
        if (step % 5 != 0)
            text += glyphs[step % 5 - 1];
        text.append(6 - text.size(), ' ');
        out.push_back(std::move(text));
    }
    return out;
}

// The beats 1 to 16, then the whole bar and none; `unset` in front when not empty.
Texts beats(const std::string& unset = {})
{
    // Without `unset` there are 18 texts and value 0 is beat 1. With it there are 19, and each
    // beat sits one value higher.
    Texts out;
    if (!unset.empty())
        out.push_back(unset);
    for (auto& text : numbers(16))
        out.push_back(std::move(text));
    out.emplace_back(" FULL ");
    out.emplace_back(" ZERO ");
    return out;
}

// The four entries every Tessaly engine shows: tap division, pre/post, the
// expression pedal and MIDI clock. `prePostHighest` is the highest value the
// pedal gives the pre/post entry, which some engines set past its two texts.
EngineParams withShared(std::initializer_list<Entry> own, std::int32_t prePostHighest = -1)
{
    // Own entries go in first and win over a shared one with the same CC number, since the merge
    // adds only absent keys.
    auto out = table(own);
    out.merge(table({
        {21, "TAPDIV", 1, wholeToSixteenth()},
        {22, "PR/PST", 1, {" PRE ", " POST "}, prePostHighest},
        {60, "EP    ", 1, offOn()},
        {70, "MIDICL", 1, offOn()},
    }));
    return out;
}

} // namespace

const EngineParams& chorusParams()
{
    // The tone scale runs from a minus mark on the left to a plus mark on the right, the reverse
    // of the low-end scale in vieParams.
    static const auto& params = *new EngineParams(withShared({
        {28, "MODE  ", 1, {"dBCKET", " MULTI", "VIBRTO", "DETUNE", "DIGITL"}},
        {29, " MIX  ", 0, thirdsBar()},
        {30, " TONE ", 0, pointerScale('-', '+')},
    }));
    return params;
}

const EngineParams& flangerParams()
{
    // The closing 2 is the highest value given to CC 22, which still has only two texts. The
    // observer goes by the number of texts, so value 2 draws nothing.
    static const auto& params = *new EngineParams(withShared(
        {
            {24, "MODE  ", 1, {"SILVER", " GREY ", "BLACK+", "BLACK-", " ZERO+", " ZERO-"}},
            {25, "REGEN ", 0, thirdsBar()},
            {26, "MANUAL", 0, thirdsBar()},
        },
        2));
    return params;
}

const EngineParams& rotaryParams()
{
    static const auto& params = *new EngineParams(withShared({
        {34, "HRNLVL", 0, thirdsBar()},
        {35, "PREDRV", 0, thirdsBar()},
        {36, "SLOSPD", 0, thirdsBar()},
        {37, "ACCEL ", 0, thirdsBar()},
        {39, "TAP SW", 1, {" TAP ", " SPD "}},
    }));
    return params;
}

const EngineParams& vieParams()
{
    static const auto& params = *new EngineParams(withShared({
        {40, "WAVSHP", 0, thirdsBar()},
        {41, "LO END", 0, pointerScale('+', '-')},
        {42, " HDRM ", 0, thirdsBar()},
        {43, " MODE ", 0, {"VIBRTO", "CHORUS"}},
    }));
    return params;
}

const EngineParams& phaserParams()
{
    // CC 68 may stand between 46 and 47 because the map orders entries by key; the order of this
    // list has no effect.
    static const auto& params = *new EngineParams(withShared({
        {44, "MODE  ", 1, {" 2 STG", " 4 STG", " 6 STG", " 8 STG", "12 STG", "16 STG", "BARBER"}},
        {45, "REGEN ", 0, thirdsBar()},
        {46, "WAVSHP", 1, {" SINE ", "  SQR ", " RAMP ", " SAW  ", "  TRI "}},
        {68, " HDRM ", 0, thirdsBar()},
        {47, "SPREAD", 1, spread()},
    }));
    return params;
}

const EngineParams& filterParams()
{
    // Resonance and dry level show OFF at value 0, so their bars begin at value 1 and are full at
    // 18.
    static const auto& params = *new EngineParams(withShared({
        {48, "MODE", 1, {"  LP  ", "  WAH ", "  HP  "}},
        {49, "WAVSHP", 1, {" SINE ", "  TRI ", "  SQR ", "  SAW ", " RAMP ", " RNDM ", " ENV +", " ENV -"}},
        {50, "RESNCE", 0, offAndThirdsBar()},
        {51, "DRYLVL", 0, offAndThirdsBar()},
        {52, " F MID", 0, pointerScale('L', 'H')},
        {69, "SPREAD", 1, spread()},
    }));
    return params;
}

const EngineParams& formantParams()
{
    // The lambda lets both vowel entries take their texts from one list; it runs once, during the
    // first call.
    static const auto& params = *new EngineParams([] {
        const Texts vowels{"  AA  ", "  EE  ", "  EYE ", "  OH  ", "  OOH ", " RNDM "};
        return withShared({
            {65, "VOWEL1", 1, vowels},
            {66, "VOWEL2", 1, vowels},
            {67, "WAVSHP", 1, {" SINE ", "  SQR ", " RAMP ", "  SAW ", " RAND ", "  ENV ", " EXPR "}},
            {115, "SPREAD", 1, spread()},
        });
    }());
    return params;
}

const EngineParams& tremParams()
{
    static const auto& params = *new EngineParams(withShared({
        {31, " MODE ", 1, {" TUBE ", " HARM ", " PHOTO"}},
        {32, " PAN  ", 1, {" OFF  ", " HALF ", " FULL "}},
    }));
    return params;
}

const EngineParams& patternParams()
{
    static const auto& params = *new EngineParams([] {
        // BEAT 1 has no unset text while the other seven do, so equal CC values read differently:
        // value 4 shows 5 for BEAT 1 but 4 for BEAT 2.
        const auto later = beats(" ---- ");
        return withShared({
            {105, "BEAT 1", 1, beats()},
            {106, "BEAT 2", 1, later},
            {107, "BEAT 3", 1, later},
            {108, "BEAT 4", 1, later},
            {109, "BEAT 5", 1, later},
            {110, "BEAT 6", 1, later},
            {111, "BEAT 7", 1, later},
            {112, "BEAT 8", 1, later},
            {113, "WAVSHP", 1, {" SINE ", "  TRI ", "  SQR ", " RECT ", "PULSE ", " RAMP ", "  SAW "}},
            {114, " PAN  ", 1, offOn()},
        });
    }());
    return params;
}

const EngineParams& autoParams()
{
    static const auto& params = *new EngineParams(withShared({
        {57, "RISE  ", 0, swellRiseTimes()},
        {58, "SHAPE ", 1, {"  EXP ", " QUAD ", " RAMP ", "  LOG "}},
    }));
    return params;
}

const EngineParams& destroyParams()
{
    // CC 62 and 63 are the filter and vinyl here, whereas the Parrow tables use them for tap and
    // MIDI clock. A CC number has meaning only together with its model and engine.
    static const auto& params = *new EngineParams(withShared({
        {59, "BITS  ", 1, bitDepths()},
        {61, "SAMPLE", 0, sampleRates()},
        {62, "FILTER", 1, filterSteps()},
        {63, "VINYL ", 0, offAndThirdsBar()},
        {64, "MIX   ", 0, pointerScale('D', 'L')},
    }));
    return params;
}

const EngineParams& quadratureParams()
{
    // The shift bar has 30 texts, so it is full at value 29 and higher values leave the display
    // unchanged.
    static const auto& params = *new EngineParams(withShared({
        {53, " MODE ", 1, {"  AM  ", "  FM  ", "F+SHFT", "F-SHFT"}},
        {54, "SHIFT ", 0, fifthsBar()},
        {55, " MIX  ", 0, pointerScale('D', 'S')},
        {56, "WAVSHP", 1, {" SINE ", "  TRI ", "  SQR ", "  SAW ", " RAMP ", " RAND ", "  ENV "}},
    }));
    return params;
}

} // namespace TessalyDisplay
