/*
 * Writes changed parameter values back into the JSON text of a preset and helps a channel switch
 * from one effect type to another. Each public update method parses the whole text, takes the
 * value of the root's first member as the preset, changes the members of its "state" object in
 * place and serialises the document back into the same string. Members keep their kind: integers
 * stay integers, booleans stay booleans, and a setting stored as a word is translated from its
 * number through the model's reverse state map. Models with channels go through
 * updateValuesInJsonV3(), which first fits the channel's members to the new effect and then fills
 * in values. The free functions supply its field lists, defaults and names, partly from a fixed
 * table and partly from the model's mock JSON schema.
 */
#include "Parsers/JSON_Parser.h"

#include "ParameterTables/StatesLookup.h"
#include "Parsers/JsonParameter.h"
#include "Profiles/ModelProfile.h"
#include "Utils/StringFormatter.h"

#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Raises the same error for every malformed document in this file. It derives from std::exception,
// which updateValuesInJson() relies on to turn it into a JSONException.
[[noreturn]] void libraryError() { throw std::runtime_error("RAPIDJSON_ASSERT"); }

// Discards its arguments, so the warnings passed to it below have no effect at run time.
void debugPrint(const char* /*format*/, const char* /*text*/) {}

// The preset object of a numbered document; throws for anything else.
Value& presetObject(rapidjson::Document& document, const std::string& text)
{
    // The returned reference points into the document, so the caller has to keep the document
    // alive for as long as it uses the preset.
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
        libraryError();
    Value& preset = document.MemberBegin()->value;
    if (!preset.IsObject())
        libraryError();
    return preset;
}

// Key without any bracketed decimal number: "[1]MULTI CONFIG[3].TIME" -> "MULTI CONFIG.TIME".
std::string settingName(const std::string& key)
{
    // Copies the key character by character and leaves out a bracket group only when it is
    // entirely digits. State maps can then hold one entry for a setting, whatever channel or array
    // position it is found in.
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '[') {
            std::size_t j = i + 1;
            while (j < key.size() && std::isdigit(static_cast<unsigned char>(key[j])))
                ++j;
            // At least one digit and a closing bracket are required, so "[]" and "[A]" are copied
            // unchanged. Setting i to the closing bracket lets the loop's own increment step past
            // it.
            if (j > i + 1 && j < key.size() && key[j] == ']') {
                i = j;
                continue;
            }
        }
        out.push_back(key[i]);
    }
    return out;
}

// Maps a setting name to its number-to-word table for the model. The result can be null, and
// callers check for that before searching it.
const StatesReverseMap* reverseFor(DC::DeviceType type)
{
    return DC::States::statesReverseMapsFor(DC::DeviceTypes::FidPidFromType(type));
}

Value textValue(const char* text, Allocator& allocator) { return Value(text, allocator); }

// The effect-type parameters of a model with channels whose document "type" is kind ("array" or "object").
const std::set<std::string>& effectParamsOfKind(DC::DeviceType type, const std::string& kind)
{
    // Allocated once and never destroyed, so the returned reference stays valid even while other
    // static objects are being torn down.
    static const auto& none = *new std::set<std::string>();
    if (DC::profileOf(type).document.channelEffects == DC::ChannelEffects::None)
        return none;
    using Sets = std::array<std::set<std::string>, 2>;
    // Built on the first call for every profile that has channel effects, so the lookups made for
    // each channel member don't go back to the schema. Both kinds are stored side by side, "array"
    // at index 0 and "object" at index 1.
    static const auto& sets = *new auto([] {
        std::map<DC::DeviceType, Sets> byModel;
        for (const DC::ModelProfile* profile : DC::allProfiles())
            if (profile->document.channelEffects != DC::ChannelEffects::None)
                byModel.emplace(profile->type, Sets{JsonParameter::getEffectParamsModern(profile->type, "array"),
                                                    JsonParameter::getEffectParamsModern(profile->type, "object")});
        return byModel;
    }());
    // at() throws for a model that isn't in the map. The early return above keeps models without
    // channel effects from getting here. Any kind other than "object" selects the array set.
    return sets.at(type)[kind == "object" ? 1 : 0];
}

} // namespace

// Lists the fields a channel must have for an effect number, for models whose effects share
// parameters. The effect number is the row index in the table, so the order of the rows matters
// and a new row belongs at the position of its number. A number outside 0 to 11 gives an empty
// list.
RequiredFields getRequiredFields(std::int32_t effect, Allocator& allocator)
{
    struct Field {
        const char* name;
        // A null word marks a numeric field and makes number count; with any other pointer the
        // field becomes a string and number is ignored.
        const char* word;
        int number;
    };
    static const auto& table = *new std::vector<std::vector<Field>>{
        {{"IMPULSE", "", 0},
         {"ATTACK", nullptr, 0},
         {"STRETCH", nullptr, 0},
         {"TAIL", "ENVELOPE", 0},
         {"DIRECTION", "FORWARD", 0},
         {"FEEDBACK", nullptr, 0},
         {"INF MIX", "PAD ONLY", 0}},
        {{"ENSEMBLE", nullptr, 0}, {"DIFFUSION", nullptr, 0}},
        {{"SHIFT 1", "-OCT", 0},
         {"SHIFT 2", "OFF", 0},
         {"AMOUNT", nullptr, 0},
         {"FEEDBACK", "INPUT", 0},
         {"VOICE", "JQ", 0}},
        {{"LENGTH", nullptr, 0}, {"FEEDBACK", nullptr, 0}, {"HARMONICS", nullptr, 0}},
        {{"VOWEL", "AAHHOO", 0}, {"RESONANCE", "MILD", 0}, {"CHOIR", nullptr, 0}, {"CHOIR VOICE", "TENOR", 0}},
        {{"DIFFUSION", nullptr, 0},
         {"HEADS", "1", 0},
         {"SPACING", "EVEN", 0},
         {"PING PONG", "OFF", 0},
         {"MIDI CLOCK", "DONT SYNC", 0}},
        {{"SHAPE", "SWOOSH", 0},
         {"CHOP", nullptr, 0},
         {"DIFFUSION", nullptr, 0},
         {"LATE DECAY", nullptr, 0},
         {"LATE LEVEL", nullptr, 0},
         {"MOD SPEED", nullptr, 0}},
        {{"SIZE", "STUDIO", 0}, {"DIFFUSION", nullptr, 0}, {"VOICE", "JQ", 0}},
        {{"MID", nullptr, 0},
         {"SIZE", "CONCERT", 0},
         {"SWELL RISE", nullptr, 0},
         {"SWELL TYPE", "WET", 0},
         {"VOICE", "JQ", 0}},
        {{"COLOR", "NEUTRAL", 0}},
        {{"SIZE", "SMALL", 0}, {"VOICE", "JQ", 0}},
        {{"DWELL", "CLEAN", 0}, {"NUMBER", "1 SPRING", 0}, {"VOICE", "JQ", 0}},
    };
    RequiredFields fields;
    if (effect < 0 || effect >= static_cast<std::int32_t>(table.size()))
        return fields;
    for (const Field& field : table[effect]) {
        // In row 9, COLOR becomes the string "NEUTRAL"; in row 3, LENGTH has a null word and
        // becomes the integer 0. Words are copied into the document's allocator, so the value can
        // be added to that document.
        Value value = field.word ? textValue(field.word, allocator) : Value(field.number);
        fields.emplace_back(field.name, std::move(value));
    }
    return fields;
}

// Builds a starting value from a schema entry, choosing by its "type" string, which must be
// present. Arrays and objects call back into this function for their leaves. Everything is
// deep-copied with the given allocator, so the result doesn't depend on the schema document
// staying unchanged. An unsupported type gives a null value, which getRequiredFieldsFromSchemaV3()
// filters out at the top level.
Value createDefaultValue(const Value& schema, Allocator& allocator)
{
    const std::string type = schema["type"].GetString();
    // The lower bound serves as the default: a range of [5, 100] gives 5. Without a range array
    // the result is 0.
    auto firstOfRange = [&]() -> Value {
        if (schema.HasMember("range") && schema["range"].IsArray())
            return Value(schema["range"][0], allocator);
        return Value(0);
    };
    // An explicit "default" wins over the range for integers; the "cont" type further down goes
    // straight to the range.
    if (type == "integer") {
        if (schema.HasMember("default"))
            return Value(schema["default"], allocator);
        return firstOfRange();
    }
    if (type == "choice") {
        if (schema.HasMember("choices") && schema["choices"].IsArray())
            return Value(schema["choices"][0], allocator);
        return Value("", allocator);
    }
    if (type == "path")
        return Value("", allocator);
    if (type == "cont")
        return firstOfRange();
    if (type == "array") {
        Value array(rapidjson::kArrayType);
        if (!schema.HasMember("count") || !schema.HasMember("items"))
            return array;
        // With a count of 3 and items TIME and LEVEL, this yields three separate objects, each
        // with its own TIME and LEVEL. The item is built anew on each pass because PushBack()
        // moves its contents away and leaves it null.
        for (int i = 0; i < schema["count"].GetInt(); ++i) {
            Value item(rapidjson::kObjectType);
            for (const auto& member : schema["items"].GetObject())
                item.AddMember(Value(member.name, allocator), createDefaultValue(member.value, allocator), allocator);
            array.PushBack(item, allocator);
        }
        return array;
    }
    if (type == "object") {
        Value object(rapidjson::kObjectType);
        if (schema.HasMember("properties")) {
            // Properties are nested two deep: a group name, then the parameters inside that group.
            // updateValuesInJsonV3() walks object members with the same two levels.
            for (const auto& group : schema["properties"].GetObject()) {
                Value members(rapidjson::kObjectType);
                for (const auto& member : group.value.GetObject())
                    members.AddMember(Value(member.name, allocator), createDefaultValue(member.value, allocator),
                                      allocator);
                object.AddMember(Value(group.name, allocator), members, allocator);
            }
        }
        return object;
    }
    debugPrint("## WARNING: createDefaultValue() unsupported param type: %s\n", type.c_str());
    return Value();
}

// Writes one value into one JSON member if the map has an entry for the key. The member's present
// kind decides how the number is stored, so members that are neither integer, boolean nor string
// are left as they are, as are those whose key isn't in the map.
void updateValuesInDocumentV3(const ParameterValues& values, const std::string& key, Value& member, DC::DeviceType type,
                              Allocator& allocator)
{
    auto found = values.find(key);
    if (found == values.end())
        return;
    const std::int32_t v = found->second;
    if (member.IsInt()) {
        member.SetInt(v);
    } else if (member.IsBool()) {
        // Any nonzero number counts as true here, whereas the other update methods accept only 1.
        member.SetBool(v != 0);
    } else if (member.IsString()) {
        const StatesReverseMap* reverse = reverseFor(type);
        if (!reverse)
            return;
        // The map is searched without indices, so "[1]MULTI CONFIG[3].TIME" and "[2]MULTI
        // CONFIG[1].TIME" share the words stored under "MULTI CONFIG.TIME".
        auto setting = reverse->find(settingName(key));
        if (setting == reverse->end())
            return;
        // A number with no word leaves the old string in place, so the preset never receives a
        // word the map doesn't know.
        auto word = setting->second.find(v);
        if (word != setting->second.end())
            member.SetString(word->second.c_str(), allocator);
    }
}

// Takes the required fields from the model's schema, where state.TYPE has one member per effect
// and that member lists the effect's parameters. A schema that is absent, failed to parse or lacks
// TYPE gives an empty list, and so does an effect number out of range.
RequiredFields getRequiredFieldsFromSchemaV3(DC::DeviceType type, std::int32_t effect, Allocator& allocator)
{
    RequiredFields fields;
    const rapidjson::Document* schema = JsonParameter::getParsedMockJson(type);
    if (!schema || schema->HasParseError() || !schema->IsObject() || !schema->HasMember("state") ||
        !(*schema)["state"].HasMember("TYPE"))
        return fields;
    const Value& types = (*schema)["state"]["TYPE"];
    if (effect < 0 || effect >= static_cast<std::int32_t>(types.MemberCount()))
        return fields;
    // The effect number is used as a position, not a name. The order of the members under TYPE in
    // the schema therefore has to match the effect numbering: effect 0 is the first member, effect
    // 1 the second.
    const Value& params = (types.MemberBegin() + effect)->value;
    for (const auto& param : params.GetObject()) {
        Value value = createDefaultValue(param.value, allocator);
        // Skipped so that a channel doesn't gain a null member, which no later value update could
        // fill.
        if (value.IsNull()) {
            debugPrint("## WARNING: getRequiredFieldsFromSchemaV3() null default for param: %s\n",
                       param.name.GetString());
            continue;
        }
        fields.emplace_back(param.name.GetString(), std::move(value));
    }
    return fields;
}

// Picks the source of the field list from the model's profile: its own schema when each effect has
// its own parameters, the fixed table when effects share them, and nothing otherwise.
RequiredFields getRequiredFieldsForDeviceType(DC::DeviceType type, std::int32_t effect, Allocator& allocator)
{
    switch (DC::profileOf(type).document.channelEffects) {
    case DC::ChannelEffects::ParametersPerEffect:
        return getRequiredFieldsFromSchemaV3(type, effect, allocator);
    case DC::ChannelEffects::SharedParameters:
        return getRequiredFields(effect, allocator);
    default:
        return {};
    }
}

// Looks an effect up by its name, unlike getRequiredFieldsFromSchemaV3(), which goes by position.
// An unknown effect or unusable schema gives an empty set, and stripEffectSpecificParams() then
// removes nothing for a model with per-effect parameters.
std::set<std::string> getParamNamesForEffectType(DC::DeviceType type, const std::string& effect)
{
    std::set<std::string> names;
    const rapidjson::Document* schema = JsonParameter::getParsedMockJson(type);
    if (!schema || !schema->IsObject() || !schema->HasMember("state"))
        return names;
    const Value& state = (*schema)["state"];
    if (!state.IsObject() || !state.HasMember("TYPE") || !state["TYPE"].IsObject())
        return names;
    auto it = state["TYPE"].FindMember(effect.c_str());
    if (it == state["TYPE"].MemberEnd() || !it->value.IsObject())
        return names;
    for (const auto& param : it->value.GetObject())
        names.insert(param.name.GetString());
    return names;
}

// Clears out members of the old effect when a channel changes type. It reads the old effect from
// the channel's "TYPE", so it must run before that member is overwritten. A channel without a
// string there, or one already on the new effect, is left untouched.
void stripEffectSpecificParams(Value& /*walked*/, Value& channel, const std::string& newEffect, DC::DeviceType type)
{
    if (!channel.HasMember("TYPE") || !channel["TYPE"].IsString())
        return;
    const std::string oldEffect = channel["TYPE"].GetString();
    if (oldEffect == newEffect)
        return;
    // Each effect type's own parameters go with it; otherwise what is not shared by every type goes.
    const bool ownParameters = DC::profileOf(type).document.channelEffects == DC::ChannelEffects::ParametersPerEffect;
    const std::set<std::string> remove =
        ownParameters ? getParamNamesForEffectType(type, oldEffect) : std::set<std::string>();
    for (auto it = channel.MemberBegin(); it != channel.MemberEnd();) {
        // The name is copied because RemoveMember() destroys the member it came from.
        const std::string name = it->name.GetString();
        const bool drop = ownParameters ? remove.count(name) > 0 : defaultParams.count(name) == 0;
        // RapidJSON's RemoveMember() moves the last member into the freed place and returns an
        // iterator to it. Advancing after a removal would skip that moved member. It also means
        // the order of the remaining members can change.
        if (drop)
            it = channel.RemoveMember(it);
        else
            ++it;
    }
}

// Takes a zero-based index, while the keys in the value map count channels from 1. The result is
// true only for a non-empty "TYPE" string, so callers needn't test the name separately.
bool getEffectNameFromChannel(const Value& channels, std::int32_t index, std::string& name)
{
    if (!channels.IsArray() || index < 0 || index >= static_cast<std::int32_t>(channels.Size()))
        return false;
    const Value& channel = channels[index];
    if (!channel.IsObject() || !channel.HasMember("TYPE") || !channel["TYPE"].IsString())
        return false;
    name = channel["TYPE"].GetString();
    return !name.empty();
}

// Applies a value map to a preset with channels. Plain state members are looked up by name alone.
// Members of a channel are looked up with a prefix such as "[1]" and, for some, the effect name as
// well. When the map holds a channel's TYPE, old members are stripped first, missing ones are
// added next, and only then are values written, so freshly added members receive their values in
// the same pass. Empty text is returned unchanged.
void JSON_Parser::updateValuesInJsonV3(std::string& text, const ParameterValues& values, DC::DeviceType type)
{
    if (text.empty())
        return;
    rapidjson::Document document;
    Value& preset = presetObject(document, text);
    auto& allocator = document.GetAllocator();
    // Names in this set are keyed together with the effect they belong to, so a value meant for
    // one effect isn't written to a parameter of the same name in another.
    const std::set<std::string> absolute = getAbsoluteParamNamesForDevice(type);
    const StatesReverseMap* reverse = reverseFor(type);
    // Stays null when the model has no words for TYPE. Stripping is then skipped, but required
    // fields are still added.
    const std::map<std::int32_t, std::string>* typeWords = nullptr;
    if (reverse) {
        auto it = reverse->find("TYPE");
        if (it != reverse->end() && !it->second.empty())
            typeWords = &it->second;
    }

    for (auto& presetMember : preset.GetObject()) {
        if (std::string(presetMember.name.GetString()) != "state" || !presetMember.value.IsObject())
            continue;
        for (auto& member : presetMember.value.GetObject()) {
            const std::string name = member.name.GetString();
            // Expression entries describe pedal assignments, which the parser's expression methods
            // read, so parameter values are kept away from them.
            if (name == "expression")
                continue;
            if (name != "channel" || !member.value.IsArray()) {
                updateValuesInDocumentV3(values, name, member.value, type, allocator);
                continue;
            }
            Value& channels = member.value;
            for (rapidjson::SizeType i = 0; i < channels.Size(); ++i) {
                Value& channel = channels[i];
                if (!channel.IsObject())
                    continue;
                // Channel numbers in keys start at 1: the element at index 0 uses "[1]".
                const std::string prefix = "[" + std::to_string(i + 1) + "]";
                std::string effect;
                auto typeValue = values.find(prefix + "TYPE");
                if (typeValue != values.end() && typeWords) {
                    // Brings any number into the range of known words by dropping the sign and
                    // wrapping. With 12 words, -14 becomes 14 and then 2. Widening to 64 bits
                    // first matters because the smallest 32-bit number has no positive 32-bit
                    // counterpart. The division is sound because typeWords is set only for a
                    // non-empty table.
                    const long long magnitude = std::llabs(static_cast<long long>(typeValue->second));
                    const long long count = static_cast<long long>(typeWords->size());
                    auto word = typeWords->find(static_cast<std::int32_t>(magnitude % count));
                    if (word != typeWords->end())
                        effect = word->second;
                    // Has to come before the required fields are added. In the other order, a
                    // parameter that both effects use would be found present, not added, and then
                    // dropped with the old effect.
                    stripEffectSpecificParams(channel, channel, effect, type);
                }
                if (typeValue != values.end()) {
                    // Only absent fields are added, so a member that survived the stripping keeps
                    // its value. All additions finish before the walk below, since AddMember() can
                    // reallocate the member storage and invalidate iterators.
                    for (auto& [fieldName, fieldValue] :
                         getRequiredFieldsForDeviceType(type, typeValue->second, allocator))
                        if (!channel.HasMember(fieldName.c_str()))
                            channel.AddMember(Value(fieldName.c_str(), allocator), fieldValue, allocator);
                }
                // Effect name for absolute keys: the new effect, else the channel's own "TYPE".
                auto effectName = [&]() {
                    std::string f = effect;
                    if (f.empty())
                        getEffectNameFromChannel(channels, static_cast<std::int32_t>(i), f);
                    return f;
                };
                for (auto& m : channel.GetObject()) {
                    const std::string mName = m.name.GetString();
                    if (m.value.IsArray()) {
                        // Arrays not listed as effect parameters of this kind are passed over,
                        // since no value key is formed for their contents.
                        if (!effectParamsOfKind(type, "array").count(mName))
                            continue;
                        const std::string f = effectName();
                        if (f.empty() || mName.empty())
                            continue;
                        const std::string base = f + " " + mName;
                        int k = 0;
                        for (auto& element : m.value.GetArray()) {
                            if (element.IsObject())
                                for (auto& leaf : element.GetObject())
                                    updateValuesInDocumentV3(values,
                                                             prefix + makeArrayParamKey(base, k, leaf.name.GetString()),
                                                             leaf.value, type, allocator);
                            // Counts elements that aren't objects too, so that k remains the
                            // element's real position in the array when the key is made.
                            ++k;
                        }
                    } else if (m.value.IsObject()) {
                        if (!effectParamsOfKind(type, "object").count(mName))
                            continue;
                        const std::string f = effectName();
                        if (f.empty() || mName.empty())
                            continue;
                        const std::string base = f + " " + mName;
                        for (auto& group : m.value.GetObject()) {
                            if (!group.value.IsObject())
                                continue;
                            for (auto& leaf : group.value.GetObject())
                                updateValuesInDocumentV3(
                                    values,
                                    prefix + makeObjectParamKey(base, group.name.GetString(), leaf.name.GetString()),
                                    leaf.value, type, allocator);
                        }
                    } else {
                        std::string key = mName;
                        // For effect FOO and member BAR in the first channel, the key becomes
                        // "[1]FOO BAR" if BAR is in the absolute set, and "[1]BAR" if not.
                        if (absolute.count(mName))
                            key = effectName() + " " + mName;
                        updateValuesInDocumentV3(values, prefix + key, m.value, type, allocator);
                    }
                }
            }
        }
    }
    // The caller's text is replaced only here, so an exception thrown earlier leaves it as it was.
    text = writeCompactJson(document);
}

// Applies a value map to the direct members of "state", without any channel handling. Names are
// matched exactly as they stand in the document. Unlike the V3 method, it also writes fractional
// numbers.
void JSON_Parser::updateValuesInJsonByDeviceType(std::string& text, const ParameterValues& values, DC::DeviceType type)
{
    if (text.empty())
        return;
    rapidjson::Document document;
    Value& preset = presetObject(document, text);
    auto& allocator = document.GetAllocator();
    // Words are translated only for compact devices. For the others the null map makes string
    // members keep their text.
    const StatesReverseMap* reverse = DC::DeviceTypes::isCompactDevice(type) ? reverseFor(type) : nullptr;
    for (auto& presetMember : preset.GetObject()) {
        if (std::string(presetMember.name.GetString()) != "state" || !presetMember.value.IsObject())
            continue;
        for (auto& member : presetMember.value.GetObject()) {
            const std::string name = member.name.GetString();
            if (name == "expression")
                continue;
            auto found = values.find(name);
            if (found == values.end())
                continue;
            const std::int32_t v = found->second;
            Value& x = member.value;
            if (x.IsInt()) {
                x.SetInt(v);
            } else if (x.IsBool()) {
                // Only 1 means true; 0 and any other number store false.
                x.SetBool(v == 1);
            } else if (x.IsString()) {
                if (!reverse)
                    continue;
                auto setting = reverse->find(name);
                if (setting == reverse->end())
                    continue;
                auto word = setting->second.find(v);
                if (word != setting->second.end())
                    x.SetString(word->second.c_str(), allocator);
            } else if (x.IsDouble() && std::fabs(x.GetDouble()) <= FLT_MAX) {
                // Values for fractional members arrive in hundredths: 150 is stored as 1.5 and 37
                // as about 0.37. Integers were tested earlier, so a member written as 1 takes the
                // number unscaled, while one written as 1.0 comes here.
                const float scaled = static_cast<float>(v) / 100.0f;
                const float rounded = std::round(scaled * 100.0f) / 100.0f;
                x.SetFloat(rounded);
            }
        }
    }
    text = writeCompactJson(document);
}

// Changes a single named member of "state", and only if it is an integer or boolean. Empty text
// isn't accepted here: it holds no preset object, so presetObject() throws. If the name isn't
// found, the text is still rewritten in compact form.
void JSON_Parser::updateValueInJson(std::string& text, const std::string& name, std::int32_t value)
{
    rapidjson::Document document;
    Value& preset = presetObject(document, text);
    for (auto& presetMember : preset.GetObject()) {
        if (std::string(presetMember.name.GetString()) != "state" || !presetMember.value.IsObject())
            continue;
        for (auto& member : presetMember.value.GetObject()) {
            const std::string memberName = member.name.GetString();
            if (memberName == "expression" || memberName != name)
                continue;
            if (member.value.IsInt())
                member.value.SetInt(value);
            else if (member.value.IsBool())
                member.value.SetBool(value == 1);
        }
    }
    text = writeCompactJson(document);
}

// Does the same for a whole map of values, and reports any standard exception on the way as a
// JSONException with a fixed message. Strings and fractional numbers are left alone.
void JSON_Parser::updateValuesInJson(std::string& text, const ParameterValues& values)
{
    try {
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str(), text.size());
        // The checks are spelled out because presetObject() throws for an empty root object, which
        // is accepted here.
        if (document.HasParseError() || !document.IsObject())
            libraryError();
        if (document.MemberCount() == 0)
            return; // nothing to write into: the text stays as it is
        Value& preset = document.MemberBegin()->value;
        if (!preset.IsObject())
            libraryError();
        for (auto& presetMember : preset.GetObject()) {
            if (std::string(presetMember.name.GetString()) != "state" || !presetMember.value.IsObject())
                continue;
            for (auto& member : presetMember.value.GetObject()) {
                const std::string name = member.name.GetString();
                auto found = values.find(name);
                if (name == "expression" || found == values.end())
                    continue;
                if (member.value.IsInt())
                    member.value.SetInt(found->second);
                else if (member.value.IsBool())
                    member.value.SetBool(found->second == 1);
            }
        }
        text = writeCompactJson(document);
    } catch (const std::exception&) {
        throw JSONException("JSONException:\nJSON_Parser::updateValuesInJson:\n");
    }
}
