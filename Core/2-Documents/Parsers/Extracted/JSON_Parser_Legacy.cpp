#include "Parsers/Extracted/JSON_Parser_Legacy.h"

#include <algorithm>
#include <iterator>

namespace {

const std::vector<ParamStruct> kCendralTail = {{"Boost", 23}, {"Persist", 22}, {"Hold", 70},      {"NAME", 255},
                                               {"EP", 60},    {"EP SET", 126}, {"MIDI Clock", 71}};
const std::vector<ParamStruct> kTessalyTail = {{"Tap Division", 21}, {"Pre/Post", 22}, {"NAME", 255},
                                               {"EP", 60},           {"EP SET", 126},  {"MIDI Clock", 70}};
const std::vector<ParamStruct> kParrowTail = {{"Tap Division", 21}, {"Boost", 23},     {"Persist", 22},
                                              {"NAME", 255},        {"EP", 60},        {"EP SET", 126},
                                              {"Tap mode", 62},     {"MIDI Clock", 63}};

const std::vector<std::vector<ParamStruct>> kCendralLeading = {
    {{"Bloom: Low end", 31}, {"Length", 32}, {"Feedback", 30}},
    {{"Cloud: Low end", 38}, {"Cloud: Diffusion", 37}},
    {{"Vowel", 33}, {"Resonance", 34}},
    {{"Shift 1", 25}, {"Shift 2", 26}, {"Amount", 27}, {"Shimmer: Mode", 28}, {"Shimmer: Low end", 24}},
    {{"Rubrix: Low end", 55}, {"Rubrix: Diffusion", 56}, {"#Of heads", 57}, {"Spacing", 54}},
    {{"Nonlinear: Low end", 44},
     {"Nonlinear: Shape", 46},
     {"Nonlinear: Diffusion", 45},
     {"Late decay", 47},
     {"Late level", 48},
     {"Mod speed", 43}},
    {{"Reflections: Low end", 52}, {"Location Y", 50}, {"Location X", 49}, {"Reflections: Shape", 51}},
    {{"Room: Low end", 61}, {"Room: Size", 59}, {"Room: Diffusion", 58}},
    {{"Hall: Low end", 39}, {"Mid", 42}, {"Hall: Size", 40}},
    {{"Plate: Low end", 69}, {"Plate: Size", 68}},
    {{"Spring: Low end", 64}, {"Dwell", 63}, {"#Of Springs", 62}},
    {{"Swell: Low end", 65}, {"Swell: Rise time", 66}, {"Swell: Mode", 67}},
};

const std::vector<std::vector<ParamStruct>> kTessalyLeading = {
    {{"Filter: Mode", 48},
     {"Filter: Waveshape", 49},
     {"Frequency mid", 52},
     {"Resonance", 50},
     {"Dry level", 51},
     {"Filter: Spread", 69}},
    {{"Vowel 1", 65}, {"Vowel 2", 66}, {"Formant: Waveshape", 67}, {"Formant: Spread", 115}},
    {{"Vintage trem: Mode", 31}, {"Vintage trem: Pan", 32}},
    {{"Pattern trem: Waveshape", 113},
     {"Beat 1", 105},
     {"Beat 2", 106},
     {"Beat 3", 107},
     {"Beat 4", 108},
     {"Beat 5", 109},
     {"Beat 6", 110},
     {"Beat 7", 111},
     {"Beat 8", 112},
     {"Pattern trem: Pan", 114}},
    {{"Rise time", 57}, {"Shape", 58}},
    {{"Bit depth", 59}, {"Sample rate", 61}, {"Filter shape", 62}, {"Vinyl", 63}, {"Destroyer: Mix", 64}},
    {{"Quadrature: Mode", 53}, {"Shift", 54}, {"Quadrature: Waveshape", 56}, {"Quadrature: Mix", 55}},
    {{"Chorus: Mode", 28}, {"Chorus: Mix", 29}, {"Chorus: Tone", 30}},
    {{"Flanger: Mode", 24}, {"Flanger: Regeneration", 25}, {"Manual", 26}},
    {{"Horn level", 34}, {"Preamp drive", 35}, {"Slow speed", 36}, {"Acceleration", 37}, {"Tap switch", 39}},
    {{"Vibe: Waveshape", 40}, {"Low End Contour", 41}, {"Vibe: Headroom", 42}, {"Vibe: Mode", 43}},
    {{"Phaser: Mode", 44},
     {"Phaser: Regeneration", 45},
     {"Phaser: Waveshape", 46},
     {"Phaser: Headroom", 23},
     {"Phaser: Spread", 47}},
};

const std::vector<std::vector<ParamStruct>> kParrowLeading = {
    {{"Smear", 38}, {"High pass", 47}},
    {{"Interval", 30}, {"Slice", 46}, {"Blend", 25}, {"Smear", 38}, {"High pass", 47}},
    {{"Sensitivity", 37}, {"Release", 55}, {"Feedback", 54}, {"High pass", 47}},
    {{"Rise time", 44}, {"Smear", 38}, {"High pass", 47}},
    {{"Trem: LFO", 29}, {"Trem: Speed", 61}, {"Trem: Depth", 57}, {"High pass", 47}},
    {{"Filter: LFO", 28},
     {"Filter: Speed", 42},
     {"Filter: Depth", 41},
     {"Filter Q", 40},
     {"Location", 43},
     {"High pass", 47}},
    {{"Sample rate", 49}, {"Bit Depth", 50}, {"LoFi: Mix", 51}, {"Vinyl", 52}, {"Filter shape", 53}},
    {{"Tape speed", 58}, {"Low end control", 59}},
    {{"Range", 45}},
    {{"Smear", 38}, {"High pass", 47}, {"Repeat Dynamics", 56}},
    {{"Time 2", 32}, {"Repeats 2", 34}, {"Mix 2", 33}, {"High pass", 47}, {"Configuration", 36}},
    {{"Pattern", 39}, {"Smear", 38}, {"High pass", 47}},
};

} // namespace

const ParamStruct LegacyPresetStruct::PotsLayout[3][8] = {
    {{"Decay", 17},
     {"Mix", 15},
     {"Pre-Delay", 18},
     {"Tone", 3},
     {"Param1", 9},
     {"Expression", 100},
     {"Param2", 16},
     {"Mod", 14}},
    {{"Speed", 17},
     {"Level", 15},
     {"Depth", 18},
     {"NULL_POT_0", 0},
     {"Param1", 9},
     {"Expression", 100},
     {"Param2", 16},
     {"NULL_POT_0", 0}},
    {{"Time", 3},
     {"Mix", 14},
     {"Repeats", 9},
     {"Filter", 15},
     {"Grit", 16},
     {"Expression", 100},
     {"Speed", 17},
     {"Depth", 18}},
};

const LegacyPresetLayout& legacyLayout()
{
    static const auto& layout = *new LegacyPresetLayout();
    return layout;
}

namespace {

// Each engine's list, its leading entries and then the model's tail.
std::vector<std::vector<ParamStruct>> engineLists(DC::DeviceType type,
                                                  const std::vector<std::vector<ParamStruct>>& leading,
                                                  const std::vector<ParamStruct>& tail)
{
    std::vector<std::vector<ParamStruct>> lists;
    for (std::size_t engine = 0; engine < leading.size(); ++engine) {
        std::vector<ParamStruct> list = leading[engine];
        for (ParamStruct entry : tail) {
            if (type == DC::Cendral && engine == 4 && entry.name == "Persist")
                entry.name = "Persistist";
            list.push_back(entry);
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

} // namespace

const std::vector<ParamStruct>& LegacyPresetStruct::paramsStructOf(DC::DeviceType type, int engine)
{
    static const auto& none = *new std::vector<ParamStruct>();
    static const auto& cendral = *new auto(engineLists(DC::Cendral, kCendralLeading, kCendralTail));
    static const auto& tessaly = *new auto(engineLists(DC::Tessaly, kTessalyLeading, kTessalyTail));
    static const auto& parrow = *new auto(engineLists(DC::Parrow, kParrowLeading, kParrowTail));
    if (engine < 0 || engine > 11)
        return none;
    switch (type) {
    case DC::Cendral:
        return cendral[static_cast<std::size_t>(engine)];
    case DC::Tessaly:
        return tessaly[static_cast<std::size_t>(engine)];
    case DC::Parrow:
        return parrow[static_cast<std::size_t>(engine)];
    default:
        return none;
    }
}

std::vector<ParamStruct> LegacyPresetStruct::getParamsStruct(DC::DeviceType type, int engine)
{
    return paramsStructOf(type, engine);
}

void LegacyPresetStruct::filterParamsMap(std::uint16_t fidpid, std::map<std::string, std::int32_t>& params)
{
    const int effect = params.try_emplace("19", 0).first->second;
    const DC::DeviceType type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    int row = 0;
    switch (type) {
    case DC::Cendral:
        row = 0;
        break;
    case DC::Tessaly:
        row = 1;
        break;
    case DC::Parrow:
        row = 2;
        break;
    default:
        return;
    }
    std::vector<ParamStruct> kept = paramsStructOf(type, effect);
    kept.insert(kept.end(), std::begin(PotsLayout[row]), std::end(PotsLayout[row]));
    for (auto it = params.begin(); it != params.end();) {
        const bool keep = it->first == "19" || std::any_of(kept.begin(), kept.end(),
                                                           [&](const ParamStruct& p) { return p.name == it->first; });
        it = keep ? std::next(it) : params.erase(it);
    }
}

std::map<std::string, std::uint8_t> _getParamsStruct(DC::DeviceType type, int engine)
{
    std::map<std::string, std::uint8_t> map;
    for (const ParamStruct& entry : LegacyPresetStruct::paramsStructOf(type, engine))
        map[entry.name] = entry.number;
    return map;
}
