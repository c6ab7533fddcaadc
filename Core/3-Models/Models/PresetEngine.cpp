#include "Models/PresetEngine.h"

#include <mutex>

namespace {

EngineCatalogue engines;
bool isInited = false;
std::once_flag initOnce;

VLColor rgb(std::uint32_t value)
{
    return VLColor{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value), 0xFF};
}

struct Row {
    const char* name;
    const char* letter;
    std::uint32_t color;
};

EngineMap build(std::initializer_list<Row> rows)
{
    EngineMap map;
    std::int32_t id = 0;
    for (const Row& row : rows) {
        if (row.name)
            map[id] = PresetEngine{id, row.name, row.letter, rgb(row.color), nullptr};
        ++id;
    }
    return map;
}

// The colour sequence shared by the twelve-engine models of the large pedals.
constexpr std::uint32_t kLarge[12] = {0xF07B00, 0xE4002B, 0xFF3826, 0xF2556F, 0xB955F2, 0x705FF0,
                                      0x0D7BFF, 0x00BDF0, 0x03EFB6, 0x19A65B, 0x8BE450, 0xE4D550};

EngineMap buildLarge(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    EngineMap map;
    std::int32_t id = 0;
    for (const auto& [name, letter] : rows) {
        map[id] = PresetEngine{id, name, letter, rgb(kLarge[id]), nullptr};
        ++id;
    }
    return map;
}

constexpr std::uint32_t kSmall0 = 0xA300F0;
constexpr std::uint32_t kSmall1 = 0x19A65B;
constexpr std::uint32_t kSmall2 = 0xE4002B;

EngineMap buildSmall(std::initializer_list<std::pair<const char*, const char*>> rows, std::uint32_t first = kSmall0)
{
    const std::uint32_t colours[3] = {first, kSmall1, kSmall2};
    EngineMap map;
    std::int32_t id = 0;
    for (const auto& [name, letter] : rows) {
        map[id] = PresetEngine{id, name, letter, rgb(colours[id]), nullptr};
        ++id;
    }
    return map;
}

EngineMap createRuvennaEngines()
{
    return build({{"Drum", "D", 0x00BDF0}, {"Tape", "T", 0xF07B00}, {"Studio", "S", 0x8BE450}});
}

EngineMap createHalvornEngines()
{
    return build({{"Triangle", "T", 0xA300F0},
                  {"Squared", "Q", 0x19A65B},
                  {"Saw", "S", 0x8BD550},
                  {"Backward Saw", "B", 0xF08200},
                  {"Random", "R", 0xE4002B},
                  {"Env", "E", 0x00C5F0}});
}

EngineMap createTessalyEngines()
{
    return buildLarge({{"Filter", "F"},
                       {"Formant", "F"},
                       {"Vintage Trem", "V"},
                       {"Pattern Trem", "P"},
                       {"Autoswell", "A"},
                       {"Destroyer", "D"},
                       {"Quadrature", "Q"},
                       {"Chorus", "C"},
                       {"Flanger", "F"},
                       {"Rotary", "R"},
                       {"Vibe", "V"},
                       {"Phaser", "P"}});
}

EngineMap createParrowEngines()
{
    return build({{"Reverse", "R", 0xFF3826},
                  {"Ice", "I", 0x00BDF0},
                  {"Duck", "D", 0xF0C91F},
                  {"Swell", "S", 0x8BE450},
                  {"Trem", "T", 0xC49D58},
                  {"Filter", "F", 0xB955F2},
                  {"lo_Fi", "L", 0x0D7BFF},
                  {"dTape", "T", 0xA5A5A6},
                  {"dBucket", "B", 0xF2556F},
                  {"Digital", "D", 0x03EFB6},
                  {"Dual", "D", 0x8BE450},
                  {"Pattern", "P", 0xFF31C5}});
}

EngineMap createParrowJQEngines()
{
    return buildLarge({{"Spectral", "S"},
                       {"Reverse", "R"},
                       {"Ice", "I"},
                       {"Lo-Fi", "L"},
                       {"Filter", "F"},
                       {"Reverb", "R"},
                       {"dTape", "T"},
                       {"dBucket", "B"},
                       {"Digital", "D"},
                       {"Drum", "D"},
                       {"Oil Can", "O"},
                       {"Multitap", "M"}});
}

EngineMap createCendralEngines()
{
    return buildLarge({{"Bloom", "B"},
                       {"Cloud", "C"},
                       {"Chorale", "C"},
                       {"Shimmer", "S"},
                       {"Rubrix", "M"},
                       {"Nonlinear", "N"},
                       {"Reflections", "R"},
                       {"Room", "R"},
                       {"Hall", "H"},
                       {"Plate", "P"},
                       {"Spring", "S"},
                       {"Swell", "S"}});
}

EngineMap createCendralJQEngines()
{
    return buildLarge({{"Impulse", "I"},
                       {"Cloud", "C"},
                       {"Shimmer", "S"},
                       {"Bloom", "B"},
                       {"Chorale", "C"},
                       {"Rubrix", "M"},
                       {"Nonlinear", "N"},
                       {"Room", "R"},
                       {"Hall", "H"},
                       {"Chamber", "C"},
                       {"Plate", "P"},
                       {"Spring", "S"}});
}

EngineMap createNimbrelEngines()
{
    return build({{"Classic", "C", 0xA300F0}, {"Barber", "B", 0xF08200}, {"Env", "E", 0x00C5F0}});
}

EngineMap createOsmuthEngines() { return buildSmall({{"Round", "R"}, {"Chime", "C"}, {"Punch", "P"}}); }
EngineMap createWexleyEngines() { return buildSmall({{"harm", "H"}, {"tube", "T"}, {"photo", "P"}}); }
EngineMap createLirraEngines() { return buildSmall({{"classic", "C"}, {"cassette", "T"}}); }
EngineMap createTobbEngines() { return buildSmall({{"24/96", "M"}, {"adm", "A"}, {"12 bit", "H"}}); }
EngineMap createDunmarchEngines() { return buildSmall({{"a", "A"}, {"b", "B"}, {"c", "C"}}); }
EngineMap createMoorvaleEngines() { return buildSmall({{"plate", "P"}, {"room", "R"}, {"spring", "S"}}); }
EngineMap createQuorEngines() { return buildSmall({{"slow", "S"}, {"med", "M"}, {"fast", "F"}}); }
EngineMap createHathervaneEngines() { return buildSmall({{"off", "O"}, {"mp", "M"}, {"forte", "F"}}, 0xC8C8D7); }

PresetEngine lookup(const EngineMap& map, std::int32_t number)
{
    auto it = map.find(number);
    return it == map.end() ? PresetEngine{} : it->second;
}

} // namespace

namespace PrivateEngine {

void initEngineList()
{
    engines[DC::Ruvenna] = createRuvennaEngines();
    engines[DC::Halvorn] = createHalvornEngines();
    engines[DC::Tessaly] = createTessalyEngines();
    engines[DC::Parrow] = createParrowEngines();
    engines[DC::ParrowJQ] = createParrowJQEngines();
    engines[DC::Cendral] = createCendralEngines();
    engines[DC::CendralJQ] = createCendralJQEngines();
    engines[DC::Nimbrel] = createNimbrelEngines();
    engines[DC::Osmuth] = createOsmuthEngines();
    engines[DC::Wexley] = createWexleyEngines();
    engines[DC::Lirra] = createLirraEngines();
    engines[DC::Tobb] = createTobbEngines();
    engines[DC::Dunmarch] = createDunmarchEngines();
    engines[DC::Moorvale] = createMoorvaleEngines();
    engines[DC::Quor] = createQuorEngines();
    engines[DC::Hathervane] = createHathervaneEngines();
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

std::string getEngineId(DC::DeviceType type)
{
    switch (type) {
    case DC::Ruvenna:
    case DC::Tobb:
        return "Type";
    case DC::Halvorn:
        return "Shape";
    case DC::Tessaly:
    case DC::Parrow:
    case DC::Cendral:
        return "Type encoder";
    case DC::Osmuth:
        return "Amp";
    case DC::Nimbrel:
        return "Sweep";
    case DC::Wexley:
        return "Tremolo Type";
    case DC::Quor:
        return "Ramp";
    case DC::Dunmarch:
        return "Mode";
    case DC::Lirra:
        return "Voice";
    case DC::Moorvale:
        return "Verb";
    case DC::Hathervane:
        return "Ensemble";
    case DC::CendralJQ:
        return "TYPE";
    default:
        return "";
    }
}

bool isEqual(const PresetEngine& a, const PresetEngine& b)
{
    return a.name == b.name && a.letter == b.letter && a.id == b.id;
}

} // namespace Engine
