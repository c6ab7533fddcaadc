#include "DeviceManager/KavrinthDisplayObserver/DisplayTables.h"

#include <utility>

namespace {

using Table = const EngineParams& (*)();

DisplayEngines model(std::initializer_list<std::pair<const char*, Table>> engines)
{
    DisplayEngines out;
    std::int32_t number = 0;
    for (const auto& [name, params] : engines) {
        out.emplace(number, DisplayEngine{number, name, params()});
        ++number;
    }
    return out;
}

} // namespace

// Built on first use, after (and from) the engine tables it copies; the
// engines of each model in the order of their numbers, from 0.
const DisplayParamMap& displayParamMap()
{
    static const auto& map = *new DisplayParamMap([] {
        DisplayParamMap out;
        {
            using namespace ParrowDisplay;
            out.emplace(0x1201u, model({{"TAPE", tapeParams},
                                        {"ANALOG", analogParams},
                                        {"LONG", longParams},
                                        {"DUAL", dualParams},
                                        {"MULTI", multiParams},
                                        {"REVS", revsParams},
                                        {"ICE", iceParams},
                                        {"DUCK", duckParams},
                                        {"SWELL", swellParams},
                                        {"TREM", tremParams},
                                        {"FILTER", filterParams},
                                        {"LOFI", lofiParams}}));
        }
        {
            using namespace TessalyDisplay;
            out.emplace(0x1202u, model({{"CHORUS", chorusParams},
                                        {"FLANGER", flangerParams},
                                        {"ROTARY", rotaryParams},
                                        {"VIE", vieParams},
                                        {"PHASER", phaserParams},
                                        {"FILTER", filterParams},
                                        {"FORMANT", formantParams},
                                        {"TREM", tremParams},
                                        {"PATTERN", patternParams},
                                        {"AUTO", autoParams},
                                        {"DESTROY", destroyParams},
                                        {"QUADRATURE", quadratureParams}}));
        }
        {
            using namespace CendralDisplay;
            out.emplace(0x1203u, model({{"ROOM", roomParams},
                                        {"HALL", hallParams},
                                        {"PLATE", plateParams},
                                        {"SPRING", springParams},
                                        {"SWELL", swellParams},
                                        {"BLOOM", bloomParams},
                                        {"DUST", dustParams},
                                        {"CHORALE", choraleParams},
                                        {"SHIMMER_1", shimmer1Params},
                                        {"RBX_REVERSE", rbx_reverseParams},
                                        {"NONLINEAR", nonlinearParams},
                                        {"REFLECTIONS", reflectionsParams}}));
        }
        return out;
    }());
    return map;
}
