// The Parrow's engine display tables.

#include "DeviceManager/KavrinthDisplayObserver/DisplayTableBuilder.h"

using namespace DisplaySeries;
using namespace DisplayTableBuilder;

namespace ParrowDisplay {

namespace {

Texts presetGlobal() { return {"PRESET", "GLOBAL"}; }

// Speed ratios in value order, 35 texts: value 0 shows 1/32, value 16 shows 1/1 and value 34 shows
// 32/1. Positions matter beyond the display, since filterParams replaces the text at index 13.
Texts speeds()
{
    return {"  1/32", "  1/24", "  1/18", "  1/16", "  1/12", "  1/10", "  1/9 ", "  1/8 ", "  1/7 ",
            "  1/6 ", "  1/5 ", "  1/4 ", "  1/3 ", "   1/2", "   2/3", "  3/4 ", "  1/1 ", "  4/3 ",
            "  3/2 ", "  2/1 ", "  5/2 ", "  3/1 ", "  7/2 ", "   4/1", "  5/1 ", "  6/1 ", "  7/1 ",
            "  8/1 ", "  9/1 ", "  10/1", "  12/1", "  16/1", "  18/1", "  24/1", "  32/1"};
}

// The entries that the six engines of the first group share, under each
// engine's spelling of the captions (an empty one: no entry).
struct Captions {
    // Only `persist` is tested for being empty; the other five captions are entered as given.
    // Their trailing spaces are kept, because a caption is published exactly as stored.
    std::string tapDivision, persist, boost, highPass, expression, tap;
};

EngineParams withShared(const Captions& c, std::initializer_list<Entry> own)
{
    // The engine's own entries go in first. The merge below moves over only the CC numbers not yet
    // present, so an engine could replace a shared entry by listing the same number.
    auto out = table(own);
    auto shared = table({
        {21, c.tapDivision, 1, tapDivisions()},
        {22, c.persist, 1, offOn()},
        {23, c.boost, 0, boostScale()},
        {47, c.highPass, 0, highPassTexts()},
        {60, c.expression, 1, offOn()},
        {62, c.tap, 1, presetGlobal()},
        {63, "MIDICL", 1, offOn()},
    });
    // The shared list is always built whole, then loses CC 22 when the engine has no persist
    // caption. This must happen before the merge, which moves the entries into the result.
    if (c.persist.empty())
        shared.erase(22);
    out.merge(shared);
    return out;
}

// The entries that the six engines of the second group share: CC 21, 23, 60,
// 62 and 63, and CC 22 where `persist` is not empty.
EngineParams withCommon(const std::string& tapDivision, const std::string& persist, int boostKind,
                        std::initializer_list<Entry> own)
{
    // Own entries take precedence here too. CC 47, the high-pass, is not among the common ones in
    // this group, so the long, dual and multi engines list it themselves, while tape, analog and
    // lo-fi have none.
    auto out = table(own);
    // Only the tap division and persist captions vary by engine here. `boostKind` sets the kind
    // flag of CC 23, which is 1 for analog and lo-fi and 0 for the other four; the boost texts are
    // the same either way.
    auto shared = table({
        {21, tapDivision, 1, tapDivisions()},
        {22, persist, 1, offOn()},
        {23, "BOOST ", boostKind, boostScale()},
        {60, "EP    ", 1, offOn()},
        {62, "TAP   ", 1, presetGlobal()},
        {63, "MIDICL", 1, offOn()},
    });
    if (persist.empty())
        shared.erase(22);
    out.merge(shared);
    return out;
}

// Read by revsParams and iceParams when they build their tables, so their first call has to come
// after this file's static objects are set up.
const Captions plain{"TAPDIV", "PRSIST", "BOOST", "HIPASS", "EP", "TAP"};

Texts releaseTimes()
{
    // The text for value 0 stands outside the rule of five, which makes the loop variable equal to
    // the CC value: value 1 gives hundredths(5) and value 20 gives hundredths(100), 21 texts in
    // all.
    Texts out{hundredths(1)};
    for (int v = 1; v <= 20; ++v)
        out.push_back(hundredths(5 * v));
    return out;
}

Texts riseTimes()
{
    // The step widens as the times grow, and the order of the loops fixes the CC value of each
    // text. Values 0 to 4 cover 10 to 30, 5 to 21 cover 40 to 200, 22 to 26 cover 220 to 300, and
    // 27 gives 400: 28 texts.
    Texts out;
    for (int value : {10, 15, 20, 25, 30})
        out.push_back(hundredths(value));
    for (int value = 40; value <= 200; value += 10)
        out.push_back(hundredths(value));
    for (int value = 220; value <= 300; value += 20)
        out.push_back(hundredths(value));
    out.push_back(hundredths(400));
    return out;
}

Texts vinyl()
{
    // Value 0 is off, 1 to 9 fill the bar behind D and 10 to 18 fill it again behind S. Each text
    // is a three-character prefix and a three-cell bar, which makes six; value 10 shows \" S [
    // \".
    Texts out{"  OFF "};
    for (const char* side : {" D ", " S "})
        for (const auto& bar : thirdsBar(3))
            out.push_back(side + bar);
    return out;
}

} // namespace

const EngineParams& revsParams()
{
    // A function-local static is built once, even when threads race to the first call. The map is
    // allocated and never deleted, so references and pointers into it stay valid while other
    // static objects are destroyed at exit. The other engine functions work the same way.
    static const auto& params = *new EngineParams(withShared(plain, {{38, "SMEAR", 0, offAndThirdsBar()}}));
    return params;
}

const EngineParams& iceParams()
{
    // The slice texts stand in value order, so 0 is SHORT, 1 is MED and 2 is LONG.
    static const auto& params =
        *new EngineParams(withShared(plain, {
                                                {25, "BLEND", 0, pointerScale('D', 'I')},
                                                {30, "INTRVL", 1, intervals({"-50CEN", "-25CEN", "+25CEN", "+50CEN"})},
                                                {38, "SMEAR", 0, offAndThirdsBar()},
                                                {46, "SLICE", 1, {" SHORT", " MED  ", " LONG "}},
                                            }));
    return params;
}

const EngineParams& duckParams()
{
    // CC 54 and CC 55 carry the same caption but differ in their texts: 54 chooses between NORM
    // and GATE, 55 runs through the 21 release times. Lookup goes by CC number, so the equal
    // captions do not clash.
    static const auto& params = *new EngineParams(withShared(
        {"TAPDIV  ", "PRSIST ", "BOOST ", "HIPASS  ", "EP ", "TAP   "}, {
                                                                            {37, "SENS  ", 0, thirdsBar()},
                                                                            {54, "RELEAS  ", 1, {" NORM", " GATE"}},
                                                                            {55, "RELEAS  ", 0, releaseTimes()},
                                                                        }));
    return params;
}

const EngineParams& swellParams()
{
    // CC 44 has 28 rise times, so values 0 to 27 have a text and a higher one draws nothing.
    static const auto& params = *new EngineParams(withShared(
        {"TAPDIV", "PRSIST ", "BOOST ", "HIPASS", "EP     ", "TAP   "}, {
                                                                            {38, "SMEAR", 0, offAndThirdsBar()},
                                                                            {44, "RISE  ", 0, riseTimes()},
                                                                        }));
    return params;
}

// No persist entry, as the pedal shows none for this engine.
const EngineParams& tremParams()
{
    // The empty second caption removes CC 22. A control change with that number then finds no
    // entry, and the display keeps its last text.
    static const auto& params =
        *new EngineParams(withShared({"TAPDIV ", "", "BOOST ", "HIPASS ", "EP    ", "TAP   "},
                                     {
                                         {29, "LFO   ", 1, {"  TRI ", "  SQR ", " SINE ", " RAMP ", "  SAW "}},
                                         {57, "DEPTH ", 0, offAndThirdsBar()},
                                         {61, "SPEED ", 0, speeds()},
                                     }));
    return params;
}

const EngineParams& filterParams()
{
    static const auto& params = *new EngineParams([] {
        auto filterSpeeds = speeds();
        // Index 13 is the 1/2 entry, replaced here by a shorter text. `speeds` returns a fresh
        // list on each call, so the tremolo table keeps its own spelling. Adding or removing a
        // ratio before this place would make the index hit another text.
        filterSpeeds[13] = " 1/2";
        return withShared({"TAPDIV", "PRSIST", "BOOST ", "HIPASS", "EP    ", "TAP   "},
                          {
                              {28,
                               "LFO   ",
                               1,
                               {" +TRI ", " -TRI ", " -SQR ", " +SQR ", "+SINE ", "-SINE ", " RAMP ", "  SAW ",
                                " RNDM ", " DOWN ", "  UP  "}},
                              {40,
                               "FILT:Q ",
                               0,
                               {"  0.5  ", "  0.7  ", "  1.0  ", "  1.2  ", "  1.5  ", "  2.0  ", "  2.5  ", "  3.0  ",
                                "  4.0  ", "  5.0  ", "  7.0  ", "  10.0 "}},
                              {41, "DEPTH ", 0, offAndThirdsBar()},
                              {42, "SPEED", 0, filterSpeeds},
                              {43, "LOC   ", 1, {" PRE ", " POST"}},
                          });
    }());
    return params;
}

// No persist entry, as the pedal shows none for this engine.
const EngineParams& tapeParams()
{
    // The empty persist caption drops CC 22. The low-end scale has its plus mark on the left and
    // its minus mark on the right.
    static const auto& params = *new EngineParams(withCommon("TAPDIV", "", 0,
                                                             {
                                                                 {58, "TP SPD", 1, {" FAST ", "NORMAL"}},
                                                                 {59, "LO END", 1, pointerScale('+', '-')},
                                                             }));
    return params;
}

const EngineParams& analogParams()
{
    // One entry is the engine's own: CC 45 shows SINGLE at 0 and DOUBLE at 1.
    static const auto& params =
        *new EngineParams(withCommon("TAPDIV ", "PRSIST", 1, {{45, "RANGE ", 1, {"SINGLE", "DOUBLE"}}}));
    return params;
}

const EngineParams& longParams()
{
    static const auto& params = *new EngineParams(withCommon("TAPDIV", "PRSIST ", 0,
                                                             {
                                                                 {38, "SMEAR ", 0, offAndThirdsBar()},
                                                                 {47, "HIPASS", 0, highPassTexts()},
                                                                 {56, "RPTDYN", 1, offOn()},
                                                             }));
    return params;
}

const EngineParams& dualParams()
{
    // CC 32 has 27 ratios, with 1/1 at value 13. For CC 33 and 34 the word TRACK takes value 0, so
    // the bar starts at value 1 and is full at 18.
    static const auto& params = *new EngineParams(
        withCommon("TAPDIV", "PRSIST", 0,
                   {
                       {32, "TIME 2", 0, {"  1/8 ", "  1/7 ", "  1/6 ", "  1/5 ", "  1/4 ", "  1/3 ", "  2/5 ",
                                          "  1/2 ", "  2/3 ", "  3/4 ", "  4/5 ", "  5/6 ", "  7/8 ", "  1/1 ",
                                          "  5/4 ", "  4/3 ", "  3/2 ", "  5/3 ", "  2/1 ", "  5/2 ", "  3/1 ",
                                          "  7/2 ", "  4/1 ", "  5/1 ", "  6/1 ", "  7/1 ", "  8/1 "}},
                       {33, "MIX  2", 0, withThirdsBar(" TRACK")},
                       {34, "RPTS 2", 0, withThirdsBar(" TRACK")},
                       {47, "HIPASS", 0, highPassTexts()},
                   }));
    return params;
}

const EngineParams& multiParams()
{
    // The pattern number shown is one above the CC value: value 0 shows 1 and value 15 shows 16.
    static const auto& params = *new EngineParams(withCommon("TAPDIV ", "PRSIST ", 0,
                                                             {
                                                                 {38, "SMEAR ", 0, offAndThirdsBar()},
                                                                 {39, "PATTRN", 1, numbers(16)},
                                                                 {47, "HIPASS ", 0, highPassTexts()},
                                                             }));
    return params;
}

// The bit depths are those the Tessaly's lo-fi engine shows.
const EngineParams& lofiParams()
{
    // The mix scale has 21 texts and stands at its centre at value 10, between the marks D and L.
    static const auto& params = *new EngineParams(withCommon("TAPDIV", "PRSIST", 1,
                                                             {
                                                                 {49, "SAMPLE", 0, sampleRates()},
                                                                 {50, "BITS  ", 0, bitDepths()},
                                                                 {51, "MIX   ", 0, pointerScale('D', 'L')},
                                                                 {52, "VINYL ", 0, vinyl()},
                                                                 {53, "FILTER", 0, filterSteps()},
                                                             }));
    return params;
}

} // namespace ParrowDisplay
