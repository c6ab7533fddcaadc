/*
 * Derives each model's maps between setting words and numbers from the choice lists in its parsed
 * JSON document. The first lookup runs tables(), which passes the known sections through
 * addSection and addChoice, inverts the result and files both maps under the model's fidpid.
 * Nothing changes them afterwards, so the pointers handed out stay valid while the program runs.
 */
#include "Json/Parsers/SettingsMaps.h"

#include "DataManager/DeviceType.h"
#include "Json/Parsers/JsonParameter.h"
#include "Utils/StringFormatter.h"

#include <mutex>

namespace {

using rapidjson::Value;

void addChoice(StatesMap& maps, const std::string& caption, const Value& entry)
{
    // The first choice list under a caption wins; a later section or effect repeating the name is
    // passed over.
    if (!entry.IsObject() || !entry.HasMember("type") || !entry["type"].IsString() ||
        std::string(entry["type"].GetString()) != "choice" || maps.count(caption))
        return;
    auto& words = maps[caption];
    std::int32_t i = 0;
    for (const auto& choice : entry["choices"].GetArray()) {
        if (choice.IsString())
            words.emplace(choice.GetString(), i);
        // Entries that are not strings are counted too, so a word's number is its position: in
        // ["A", 5, "B"], B gets 2.
        ++i;
    }
}

void addSection(StatesMap& maps, const Value& section, DC::DeviceType type)
{
    for (const auto& member : section.GetObject()) {
        const std::string name = member.name.GetString();
        // For the two JQ models TYPE is an object of effects, each holding its own parameters;
        // elsewhere it is an ordinary entry.
        if (name != "TYPE" || (type != DC::CendralJQ && type != DC::ParrowJQ)) {
            addChoice(maps, name, member.value);
            continue;
        }
        auto& engines = maps["TYPE"];
        std::int32_t i = 0;
        for (const auto& effect : member.value.GetObject()) {
            const std::string effectName = effect.name.GetString();
            engines.emplace(effectName, i++);
            for (const auto& param : effect.value.GetObject()) {
                std::string caption = param.name.GetString();
                // Without this step, Cendral JQ effects that share a parameter name also share one
                // caption, and the first effect's list stands for it.
                if (type == DC::ParrowJQ)
                    createAbsoluteParamName(effectName, param.name.GetString(), caption);
                addChoice(maps, caption, param.value);
            }
        }
    }
}

struct Tables {
    std::map<std::uint32_t, StatesMap> maps;
    std::map<std::uint32_t, StatesReverseMap> reverse;
};

const Tables& tables()
{
    // A local static is initialised once even when several threads arrive together, so the lookups
    // need no lock.
    static const Tables built = [] {
        Tables t;
        for (DC::DeviceType type : {DC::Osmuth, DC::Ruvenna, DC::Nimbrel, DC::Dunmarch, DC::Tobb, DC::Quor, DC::Lirra,
                                    DC::Moorvale, DC::Wexley, DC::CendralJQ, DC::ParrowJQ, DC::Hathervane}) {
            const rapidjson::Document* doc = JsonParameter::getParsedMockJson(type);
            StatesMap maps;
            for (const char* key :
                 {"state", "State", "performance", "Performance", "config", "Config", "misc", "Misc", "user", "User"})
                if (doc && doc->IsObject() && doc->HasMember(key) && (*doc)[key].IsObject())
                    addSection(maps, (*doc)[key], type);
            StatesReverseMap reverse;
            // A caption whose list held no strings has an empty word map and so gets no reverse
            // entry.
            for (const auto& [caption, words] : maps)
                for (const auto& [word, number] : words)
                    reverse[caption][number] = word;
            const std::uint32_t fidpid = DC::DeviceTypes::FidPidFromType(type);
            // Stored even when empty, so a listed model without a document yields an empty map,
            // not null.
            t.maps.emplace(fidpid, std::move(maps));
            t.reverse.emplace(fidpid, std::move(reverse));
        }
        return t;
    }();
    return built;
}

} // namespace

const StatesMap* SettingsMaps::forFidpid(std::uint32_t fidpid)
{
    auto it = tables().maps.find(fidpid);
    return it == tables().maps.end() ? nullptr : &it->second;
}

const StatesReverseMap* SettingsMaps::reverseForFidpid(std::uint32_t fidpid)
{
    auto it = tables().reverse.find(fidpid);
    return it == tables().reverse.end() ? nullptr : &it->second;
}

const std::map<std::string, std::int32_t>& SettingsMaps::cendralJQType()
{
    static const std::map<std::string, std::int32_t> type = {
        {"IMPULSE", 0},   {"CLOUD", 1}, {"SHIMMER", 2}, {"BLOOM", 3},   {"CHORALE", 4}, {"RUBRIX", 5},
        {"NONLINEAR", 6}, {"ROOM", 7},  {"HALL", 8},    {"CHAMBER", 9}, {"PLATE", 10},  {"SPRING", 11}};
    return type;
}

std::pair<std::int32_t, std::int32_t> SettingsMaps::cendralJQDecayBounds(std::int32_t engine)
{
    // Engine 0 has no case and takes the default, 1000 to 10000; engine 8 (HALL) gives 500 to
    // 20000.
    switch (engine) {
    case 1:
        return {1000, 50000};
    case 2:
        return {500, 20000};
    case 3:
    case 4:
    case 8:
    case 10:
        return {500, 20000};
    case 5:
        return {80, 1500};
    case 6:
        return {50, 2000};
    case 7:
        return {200, 20000};
    case 9:
        return {500, 5500};
    case 11:
        return {800, 10000};
    default:
        return {1000, 10000};
    }
}
