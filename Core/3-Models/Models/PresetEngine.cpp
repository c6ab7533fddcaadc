/*
 * Serves effect engines by model and number from a catalogue built once from the model profiles.
 * Each lookup first runs the one-time fill and then reads the shared map without a lock, so the
 * map must not change after that. Results are copies, which callers may alter freely.
 */
#include "Models/PresetEngine.h"

#include "Profiles/ModelProfile.h"

#include <mutex>

namespace {

EngineCatalogue engines;
bool isInited = false;
std::once_flag initOnce;

// Reads the colour as 0xRRGGBB: 0x3366CC gives 0x33, 0x66, 0xCC, and the fourth component is fixed
// at 0xFF.
VLColor rgb(std::uint32_t value)
{
    return VLColor{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value), 0xFF};
}

// The model's engines as its profile lists them, by number.
EngineMap build(const std::vector<DC::EngineRow>& rows)
{
    EngineMap map;
    std::int32_t id = 0;
    for (const DC::EngineRow& row : rows) {
        if (row.name)
            map[id] = PresetEngine{id, row.name, row.letter, rgb(row.colour), nullptr};
        // Counts nameless rows too, so a gap keeps later numbers in place: rows A, null, C become
        // engines 0 and 2.
        ++id;
    }
    return map;
}

PresetEngine lookup(const EngineMap& map, std::int32_t number)
{
    auto it = map.find(number);
    return it == map.end() ? PresetEngine{} : it->second;
}

} // namespace

namespace PrivateEngine {

void initEngineList()
{
    for (const DC::ModelProfile* profile : DC::allProfiles())
        if (!profile->presets.engines.empty())
            engines[profile->type] = build(profile->presets.engines);
    isInited = true;
}

void checkForInit()
{
    // Two first lookups on two threads fill the table once; later callers
    // see the filled table through the once flag's ordering.
    std::call_once(initOnce, [] {
        if (!isInited)
            initEngineList();
    });
}

} // namespace PrivateEngine

namespace Engine {

PresetEngine getEngine(std::int32_t engine, DC::DeviceType type)
{
    PrivateEngine::checkForInit();
    static const EngineMap none;
    auto it = engines.find(type);
    const EngineMap& map = it == engines.end() ? none : it->second;
    // These models pack two engine numbers into one value: 0x0203 gives engine 2 with engine 3 as
    // linked. The linked pointer is set even when its number is unknown; it then holds an empty
    // engine.
    if (DC::DeviceTypes::isJQDevice(type)) {
        PresetEngine first = lookup(map, (engine >> 8) & 0xFF);
        first.linked = std::make_shared<PresetEngine>(lookup(map, engine & 0xFF));
        return first;
    }
    return lookup(map, engine);
}

EngineCatalogue getEngineList()
{
    PrivateEngine::checkForInit();
    return engines;
}

std::string getEngineId(DC::DeviceType type) { return DC::profileOf(type).presets.engineParameter; }

bool isEqual(const PresetEngine& a, const PresetEngine& b)
{
    return a.name == b.name && a.letter == b.letter && a.id == b.id;
}

} // namespace Engine
