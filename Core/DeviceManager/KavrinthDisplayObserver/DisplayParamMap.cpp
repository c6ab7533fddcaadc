/*
 * Holds the display parameters of each listed model, keyed by model number and then by engine
 * number. The map is assembled from the separate engine tables in one go and then shared
 * read-only.
 */
#include "DeviceManager/KavrinthDisplayObserver/DisplayTables.h"

#include <utility>

namespace {

using Table = const EngineParams& (*)();

DisplayEngines model(std::initializer_list<std::pair<const char*, Table>> engines)
{
    DisplayEngines out;
    std::int32_t number = 0;
    for (const auto& [name, params] : engines) {
        // The position in the list is the engine number: TAPE gets 0, ANALOG 1 and LOFI 11. A name
        // inserted in the middle renumbers all those after it.
        out.emplace(number, DisplayEngine{number, name, params()});
        ++number;
    }
    return out;
}

} // namespace

// Built on first use, after (and from) the engine tables it copies.
const DisplayParamMap& displayParamMap()
{
    // The language runs this initialiser once, even when several threads arrive together, so
    // callers may keep the returned reference.
    static const DisplayParamMap map = [] {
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
        return out;
    }();
    return map;
}
