/*
 * Builds, for each model and engine, the list of named legacy parameters from the model profiles,
 * and uses it to filter a preset's parameter map. The lists are assembled once, on the first call
 * of paramsStructOf, and later calls hand out references to them. A model's knob row selects the
 * matching row in both PotsLayout and the slot table of expressionSlotParameter.
 */
#include "Parsers/Extracted/JSON_Parser_Legacy.h"

#include "Profiles/ModelProfile.h"

#include <algorithm>
#include <iterator>

// The columns line up with the slots in expressionSlotParameter: Tone, number 3, is fourth in row
// 0, and slot 3 there gives "3". Expression and NULL_POT_0 are null in that table. Change both
// together.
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
    // Never deleted, so the reference stays valid even for code running at program exit.
    static const auto& layout = *new LegacyPresetLayout();
    return layout;
}

namespace {

// Each engine's list: its leading entries and then the model's tail.
std::vector<std::vector<ParamStruct>> engineLists(const DC::DocumentTraits& document)
{
    std::vector<std::vector<ParamStruct>> lists;
    for (std::size_t engine = 0; engine < document.legacyEngines.size(); ++engine) {
        std::vector<ParamStruct> list;
        for (const DC::LegacyParameter& entry : document.legacyEngines[engine])
            list.push_back({std::string(entry.name), entry.number});
        for (const DC::LegacyParameter& entry : document.legacyTail) {
            ParamStruct written{std::string(entry.name), entry.number};
            // A rename applies only when both engine and name match, and it changes the name while
            // the number stays. With two matches the last one wins.
            for (const DC::LegacyTailRename& rename : document.legacyTailRenames)
                if (rename.engine == static_cast<int>(engine) && rename.name == entry.name)
                    written.name = rename.written;
            list.push_back(std::move(written));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

} // namespace

const std::vector<ParamStruct>& LegacyPresetStruct::paramsStructOf(DC::DeviceType type, int engine)
{
    static const auto& none = *new std::vector<ParamStruct>();
    // Every model's lists, by device type, built once.
    static const auto& lists = *new auto([] {
        std::vector<std::vector<std::vector<ParamStruct>>> byModel;
        // The push order becomes the index used in lists[model], so the profiles must come in the
        // numeric order of DeviceType.
        for (const DC::ModelProfile* profile : DC::allProfiles())
            byModel.push_back(engineLists(profile->document));
        return byModel;
    }());
    const auto model = static_cast<std::size_t>(type);
    // The tests run left to right, so lists[model] is read only once model is known to be in
    // range. Engine 3 of a model with three lists gets the empty list.
    if (type < 0 || model >= lists.size() || engine < 0 || static_cast<std::size_t>(engine) >= lists[model].size())
        return none;
    return lists[model][static_cast<std::size_t>(engine)];
}

std::vector<ParamStruct> LegacyPresetStruct::getParamsStruct(DC::DeviceType type, int engine)
{
    return paramsStructOf(type, engine);
}

void LegacyPresetStruct::filterParamsMap(std::uint16_t fidpid, std::map<std::string, std::int32_t>& params)
{
    // Adds "19" with 0 when it is absent and keeps an existing value, so the map holds that key
    // afterwards even on the early return below.
    const int effect = params.try_emplace("19", 0).first->second;
    const DC::DeviceType type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    const DC::LegacyKnobRow row = DC::profileOf(type).document.legacyKnobs;
    if (row == DC::LegacyKnobRow::None)
        return;
    // A copy, because the knob entries are appended next and the shared list must not grow.
    std::vector<ParamStruct> kept = paramsStructOf(type, effect);
    kept.insert(kept.end(), std::begin(PotsLayout[static_cast<int>(row)]), std::end(PotsLayout[static_cast<int>(row)]));
    for (auto it = params.begin(); it != params.end();) {
        const bool keep = it->first == "19" || std::any_of(kept.begin(), kept.end(),
                                                           [&](const ParamStruct& p) { return p.name == it->first; });
        // erase returns the following iterator; advancing an erased one would be undefined.
        it = keep ? std::next(it) : params.erase(it);
    }
}

const char* LegacyPresetStruct::expressionSlotParameter(DC::DeviceType type, int slot)
{
    // By knob row: the knob each slot drives, where it drives one.
    static const char* const slots[3][8] = {{"17", "15", "18", "3", "9", nullptr, "16", "14"},
                                            {"17", "15", "18", nullptr, "9", nullptr, "16", nullptr},
                                            {"3", "14", "9", "15", "16", nullptr, "17", "18"}};
    if (slot < 0 || slot >= 8)
        return nullptr;
    const DC::LegacyKnobRow row = DC::profileOf(type).document.legacyKnobs;
    // A model without a knob row is answered from row 0, so its slot 0 gives "17".
    return slots[row == DC::LegacyKnobRow::None ? 0 : static_cast<int>(row)][slot];
}

std::map<std::string, std::uint8_t> _getParamsStruct(DC::DeviceType type, int engine)
{
    std::map<std::string, std::uint8_t> map;
    // With a repeated name the later entry overwrites the earlier, so the model's tail wins over
    // the engine's leading entries.
    for (const ParamStruct& entry : LegacyPresetStruct::paramsStructOf(type, engine))
        map[entry.name] = entry.number;
    return map;
}
