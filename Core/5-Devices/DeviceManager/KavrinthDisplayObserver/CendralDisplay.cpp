// The Cendral's engine display tables.

#include "DeviceManager/KavrinthDisplayObserver/DisplayTableBuilder.h"

using namespace DisplaySeries;
using namespace DisplayTableBuilder;

namespace CendralDisplay {

namespace {

// The level control centred between its cut and its lift.
Texts centreScale() { return pointerScale('-', '+'); }

// A position between two walls, named by `front` and `back`, in seven steps
// with the centre " ][ " in the middle.
Texts positionScale(char front, char back)
{
    Texts out;
    for (const char* cells : {"[   ", "]   ", " [  ", " ][ ", "  ] ", "   [", "   ]"})
        out.push_back(front + std::string(cells) + back);
    return out;
}

// The five entries every Cendral engine shows: boost (under `boostCaption`),
// persist, hold, the expression pedal and MIDI clock.
EngineParams withShared(std::initializer_list<Entry> own, const std::string& boostCaption = "BOOST ")
{
    auto out = table(own);
    out.merge(table({
        {23, boostCaption, 0, boostScale()},
        {22, "PRSIST", 1, offOn()},
        {70, " HOLD ", 1, {"FREEZE", "INFNTE"}},
        {60, "EP    ", 1, offOn()},
        {71, "MIDICL", 1, offOn()},
    }));
    return out;
}

} // namespace

const EngineParams& roomParams()
{
    static const auto& params = *new EngineParams(withShared({
        {61, "LO END", 0, centreScale()},
        {59, " SIZE ", 1, {"STUDIO", " CLUB "}},
        {58, "DIFUSN", 0, centreScale()},
    }));
    return params;
}

const EngineParams& hallParams()
{
    static const auto& params = *new EngineParams(withShared({
        {39, "LO END", 0, centreScale()},
        {42, " MID  ", 0, centreScale()},
        {40, " SIZE ", 1, {"CONCRT", "ARENA "}},
    }));
    return params;
}

const EngineParams& plateParams()
{
    static const auto& params = *new EngineParams(withShared({
        {69, "LO END", 0, centreScale()},
        {68, " SIZE ", 1, {"SMALL ", "LARGE "}},
    }));
    return params;
}

const EngineParams& springParams()
{
    static const auto& params = *new EngineParams(withShared({
        {64, "LO END", 0, centreScale()},
        {63, "DWELL ", 1, {"CLEAN ", "COMBO ", " TUBE ", "OVRDRV"}},
        {62, "NUMSPR", 1, {"  1   ", "  2   ", "  3   "}},
    }));
    return params;
}

const EngineParams& swellParams()
{
    static const auto& params = *new EngineParams(withShared({
        {65, "LO END", 0, centreScale()},
        {66, " RISE ", 0, swellRiseTimes()},
        {67, " MODE ", 1, {"SWLWET", "SWLDRY"}},
    }));
    return params;
}

// The only engine whose boost caption has five characters.
const EngineParams& bloomParams()
{
    static const auto& params = *new EngineParams(withShared(
        {
            {31, "LO END", 0, centreScale()},
            {32, "LENGTH", 0, thirdsBar()},
            {30, " FDBK ", 0, thirdsBar()},
        },
        "BOOST"));
    return params;
}

const EngineParams& dustParams()
{
    static const auto& params = *new EngineParams(withShared({
        {38, "LO END", 0, centreScale()},
        {37, "DIFUSN", 0, centreScale()},
    }));
    return params;
}

const EngineParams& choraleParams()
{
    static const auto& params = *new EngineParams(withShared({
        {33, "VOWEL ", 1, {"AAHHOO", " AAHH ", "AAHHOH", "  OH  ", "OOOHOH", " OOOO ", "RANDOM"}},
        {34, " RESO  ", 1, {" MILD ", "MEDIUM", " HIGH "}},
    }));
    return params;
}

const EngineParams& shimmer1Params()
{
    static const auto& params = *new EngineParams([] {
        const auto shifts = intervals({"-10CEN", "+10CEN"});
        return withShared({
            {25, "SHIFT1", 1, shifts},
            {26, "SHIFT2", 1, shifts},
            {27, "AMOUNT", 0, withThirdsBar(" OFF  ")},
            {28, " MODE ", 1, {"INPUT ", "REGEN ", "IN+REG"}},
            {24, "LO END", 0, centreScale()},
        });
    }());
    return params;
}

const EngineParams& rbx_reverseParams()
{
    static const auto& params = *new EngineParams(withShared({
        {55, "LO END", 0, centreScale()},
        {56, "DIFUSN", 0, centreScale()},
        {57, "HEADS ", 1, {"  3   ", "  4   ", "  6   "}},
        {54, "SPACNG", 1, {" EVEN ", "UNEVEN"}},
    }));
    return params;
}

const EngineParams& nonlinearParams()
{
    static const auto& params = *new EngineParams(withShared({
        {44, "LO END", 0, centreScale()},
        {46, "SHAPE ", 1, {"SWOOSH", "REVERS", " RAMP ", " GATE ", "GAUSS ", "BOUNCE"}},
        {45, "DIFUSN", 0, centreScale()},
        {47, "L8 DCY", 0, thirdsBar()},
        {48, "L8 LVL", 0, thirdsBar()},
        {43, "MODSPD", 0, thirdsBar()},
    }));
    return params;
}

const EngineParams& reflectionsParams()
{
    static const auto& params = *new EngineParams(withShared({
        {52, "LO END", 0, centreScale()},
        {50, "LOC Y ", 0, positionScale('F', 'B')},
        {49, "LOC X ", 0, positionScale('L', 'R')},
        {51, "SHAPE ", 1, {"SQUARE", " RECT ", "OBLONG"}},
    }));
    return params;
}

} // namespace CendralDisplay
