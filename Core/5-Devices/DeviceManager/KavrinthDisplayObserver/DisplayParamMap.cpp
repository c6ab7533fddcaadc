#include "DeviceManager/KavrinthDisplayObserver/DisplayTables.h"

#include "Profiles/ModelProfile.h"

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

DisplayEngines enginesOf(DC::DisplayEngineSet set)
{
    switch (set) {
    case DC::DisplayEngineSet::tapeDelay: {
        using namespace ParrowDisplay;
        return model({{"TAPE", tapeParams},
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
                      {"LOFI", lofiParams}});
    }
    case DC::DisplayEngineSet::modulation: {
        using namespace TessalyDisplay;
        return model({{"CHORUS", chorusParams},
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
                      {"QUADRATURE", quadratureParams}});
    }
    case DC::DisplayEngineSet::reverb: {
        using namespace CendralDisplay;
        return model({{"ROOM", roomParams},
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
                      {"REFLECTIONS", reflectionsParams}});
    }
    case DC::DisplayEngineSet::none:
        break;
    }
    return {};
}

} // namespace

// Built on first use, after (and from) the engine tables it copies; the
// engines of each model in the order of their numbers, from 0, for every
// model whose profile names a display.
const DisplayParamMap& displayParamMap()
{
    static const auto& map = *new DisplayParamMap([] {
        DisplayParamMap out;
        for (const DC::ModelProfile* profile : DC::allProfiles())
            if (profile->device.displayEngines != DC::DisplayEngineSet::none)
                out.emplace(DC::DeviceTypes::FidPidFromType(profile->type), enginesOf(profile->device.displayEngines));
        return out;
    }());
    return map;
}
