/*
 * Turns preset, state and configuration JSON into flat maps from parameter names to integers, or
 * to texts for the string readers. A reader parses the text, finds its object and walks the
 * members; depending on the reader, reals become hundredths, booleans 0 or 1, and words go through
 * the model's state tables. Channel members are stored under a prefix such as "[1]", and names
 * that depend on the effect type are rebuilt with the current effect's name. That name comes from
 * the TYPE number already stored in the result, so TYPE has to be read before the members that
 * depend on it.
 */
#include "Parsers/JSON_Parser.h"

#include "ParameterTables/StatesLookup.h"
#include "Parsers/JsonParameter.h"
#include "Profiles/ModelProfile.h"
#include "Utils/StringFormatter.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <map>

namespace {

using rapidjson::Value;

const std::string kStateError = "JSONException:\nJSON_Parser::parsePresetState:\n";

// Channels are numbered from 1 in names but from 0 in the array, so index 0 gives "[1]" and index
// 1 gives "[2]".
std::string channelPrefix(rapidjson::SizeType index) { return "[" + std::to_string(index + 1) + "]"; }

// A real number as hundredths: converted to single precision, multiplied by 100
// in single precision and truncated toward zero. False when the value or its
// hundredfold falls outside the ranges involved.
bool hundredths(const Value& value, std::int32_t& out)
{
    const double d = value.GetDouble();
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is
    // rejected as well. The test precedes the cast because converting a double outside the float
    // range is undefined.
    if (!(std::fabs(d) <= FLT_MAX))
        return false;
    const float f = static_cast<float>(d);
    const float h = f * 100.0f;
    // The upper bound is exclusive: 2147483648 is exact as a float, whereas the largest 32-bit
    // integer is not. Converting a float beyond these limits to an integer is undefined, so the
    // check has to come before the cast.
    if (!(h >= -2147483648.0f && h < 2147483648.0f))
        return false;
    // The fraction is cut, not rounded: 0.5 becomes 50 and -1.239 becomes -123.
    out = static_cast<std::int32_t>(h);
    return true;
}

// The value of the root's first member; throws unless the root is an object and
// that value an object. Null for an object root without members.
const Value* firstValue(const rapidjson::Document& document)
{
    if (!document.IsObject())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    if (document.MemberCount() == 0)
        return nullptr;
    // The GetObject result below is dropped; the call is made for RapidJSON's own assertion that
    // the value is an object. The pointer returned refers into the document, so it may be used
    // only while the document lives and keeps its members.
    const Value& value = document.MemberBegin()->value;
    (void)value.GetObject();
    return &value;
}

const StatesMap& emptyStates()
{
    // Allocated once and never deleted, so references to it stay valid even while other static
    // objects are being destroyed.
    static const auto& empty = *new StatesMap();
    return empty;
}

const StatesMap& statesFor(std::uint32_t fidpid)
{
    // A model without tables gets the shared empty map, so callers can hold a reference without
    // testing for null.
    const StatesMap* maps = DC::States::statesMapsFor(fidpid);
    return maps ? *maps : emptyStates();
}

const StatesMap& statesFor(DC::DeviceType type) { return statesFor(DC::DeviceTypes::FidPidFromType(type)); }

// The writing index of a model, which reading falls back on for words it does not know.
const StatesReverseMap* writtenWordsFor(DC::DeviceType type)
{
    // Null when the model has no such index; readers hand the pointer on to readWord as it is.
    return DC::States::statesReverseMapsFor(DC::DeviceTypes::FidPidFromType(type));
}

// Runs body and passes its result through. A failure leaves as a JSONException whose message is
// the prefix followed by text, which for the parsing readers is the whole input. The result type
// is that of the body, so all returns in a lambda must agree on one type; this is why some return
// ParameterTexts() rather than empty braces.
template <typename F>
auto guarded(const std::string& prefix, const std::string& text, F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const JSONException&) {
        // This handler has to stand before the general one, so that an exception already carrying
        // its own prefix and text is not wrapped a second time.
        throw;
    } catch (const std::exception&) {
        throw JSONException(prefix + text);
    }
}

std::string byDeviceTypeError(DC::DeviceType type)
{
    // The profile may supply its own ending for the method name in the message; without one the
    // ending is "ByDeviceType".
    const char* reader = DC::profileOf(type).document.stateReaderName;
    return std::string("JSONException:\nJSON_Parser::parsePresetState") + (reader ? reader : "ByDeviceType") + ":\n";
}

// The names a model's state keeps absolute: those its profile lists, and with
// parameters of each effect type, every one its document names.
const std::set<std::string>& absoluteNames(DC::DeviceType type)
{
    static const auto& none = *new std::set<std::string>();
    const DC::DocumentTraits& document = DC::profileOf(type).document;
    // Models with neither kind of name leave here, before the table below is built.
    if (document.absoluteParameterNames.empty() && document.channelEffects != DC::ChannelEffects::ParametersPerEffect)
        return none;
    // Built on the first call that gets this far, for all profiles at once, and kept for the life
    // of the process. C++ guarantees that concurrent first calls run the initialiser once.
    static const auto& names = *new auto([] {
        std::map<DC::DeviceType, std::set<std::string>> byModel;
        for (const DC::ModelProfile* profile : DC::allProfiles()) {
            const DC::DocumentTraits& traits = profile->document;
            std::set<std::string> set(traits.absoluteParameterNames.begin(), traits.absoluteParameterNames.end());
            // An empty kind asks getEffectParamsModern for the parameters of all kinds, which are
            // merged with the names listed in the profile.
            if (traits.channelEffects == DC::ChannelEffects::ParametersPerEffect)
                set.merge(JsonParameter::getEffectParamsModern(profile->type, ""));
            // Empty sets are left out, so the lookup below may miss and then answers with the
            // shared empty set.
            if (!set.empty())
                byModel.emplace(profile->type, std::move(set));
        }
        return byModel;
    }());
    const auto found = names.find(type);
    return found == names.end() ? none : found->second;
}

// The effect-type parameters of a model with channels whose document "type" is kind ("object" or "array").
const std::set<std::string>& effectParamsOfKind(DC::DeviceType type, const char* kind)
{
    static const auto& none = *new std::set<std::string>();
    if (DC::profileOf(type).document.channelEffects == DC::ChannelEffects::None)
        return none;
    using Sets = std::array<std::set<std::string>, 2>;
    // Both kinds are collected for each model with channels on the first use, so parsing a preset
    // later costs a map lookup and no walk through the model document.
    static const auto& sets = *new auto([] {
        std::map<DC::DeviceType, Sets> byModel;
        for (const DC::ModelProfile* profile : DC::allProfiles())
            if (profile->document.channelEffects != DC::ChannelEffects::None)
                byModel.emplace(profile->type, Sets{JsonParameter::getEffectParamsModern(profile->type, "object"),
                                                    JsonParameter::getEffectParamsModern(profile->type, "array")});
        return byModel;
    }());
    // Slot 0 holds the "object" names and slot 1 the "array" names; any kind other than "array"
    // selects slot 0. The test at the top keeps models without channels away from at(), which
    // throws for a missing key.
    return sets.at(type)[std::string(kind) == "array" ? 1 : 0];
}

} // namespace

// Hands out a copy, so the caller may change the set without touching the cached table.
std::set<std::string> getAbsoluteParamNamesForDevice(DC::DeviceType type) { return absoluteNames(type); }

const std::set<std::string> defaultParams = {"expression", "TYPE",         "STATE", "Param1",  "Param2",
                                             "Decay",      "Pre-Delay",    "Mix",   "Tone",    "Mod",
                                             "LOW END",    "OUTPUT LEVEL", "PAN",   "INF MODE"};

void getMapperForPedal(std::uint32_t fidpid, StatesMap& map)
{
    // A known model replaces the whole content of map. For an unknown one the map keeps what the
    // caller had in it, so it should start out empty if leftovers matter.
    if (const StatesMap* maps = DC::States::statesMapsFor(fidpid))
        map = *maps;
}

void getMapperForPedal(DC::DeviceType type, StatesMap& map)
{
    getMapperForPedal(DC::DeviceTypes::FidPidFromType(type), map);
}

void getReverseMapperForPedal(std::uint32_t fidpid, StatesReverseMap& map)
{
    // As with the forward tables, map stays as it was when the model has no reverse table.
    if (const StatesReverseMap* maps = DC::States::statesReverseMapsFor(fidpid))
        map = *maps;
}

void getReverseMapperForPedal(DC::DeviceType type, StatesReverseMap& map)
{
    getReverseMapperForPedal(DC::DeviceTypes::FidPidFromType(type), map);
}

// Finds the effect name by going back from the number stored under prefix + "TYPE" to its word in
// the reverse table. It returns false and leaves engineName alone when no TYPE has been stored
// yet, when the model has no reverse table or when that table has no TYPE entry. A stored number
// that the table does not know is treated as an error and throws.
bool getEffectNameFromCurrentState(DC::DeviceType type, const std::string& prefix, std::string& engineName,
                                   const ParameterValues& values)
{
    auto value = values.find(prefix + "TYPE");
    if (value == values.end())
        return false;
    const StatesReverseMap* reverse = DC::States::statesReverseMapsFor(DC::DeviceTypes::FidPidFromType(type));
    if (!reverse)
        return false;
    auto types = reverse->find("TYPE");
    if (types == reverse->end())
        return false;
    auto word = types->second.find(value->second);
    // A standard exception, so a reader running inside guarded reports it as a JSONException
    // together with the input text.
    if (word == types->second.end())
        throw std::runtime_error("unknown effect type " + std::to_string(value->second));
    engineName = word->second;
    return true;
}

// Flattens one JSON object into values and adds prefix to the names, except for the three preset
// entries handled first. Existing entries with the same name are overwritten. Members are taken in
// document order and TYPE is looked up in values, so an effect-dependent member that precedes TYPE
// finds either no effect name or one left by an earlier object with the same prefix.
void parsePresetStruct(ParameterValues& values, const StatesMap& settings, const Value& object, DC::DeviceType type,
                       const std::string& prefix)
{
    const std::set<std::string>& absolute = absoluteNames(type);
    const StatesReverseMap* written = writtenWordsFor(type);
    for (const auto& member : object.GetObject()) {
        std::string key = member.name.GetString();
        const Value& x = member.value;
        // Stored without the prefix. An integer is kept, while a string of any content is stored
        // as 127; other JSON types leave the entry unset.
        if (key == "Current Preset") {
            if (x.IsInt())
                values["Current Preset"] = x.GetInt();
            else if (x.IsString())
                values["Current Preset"] = 127;
            continue;
        }
        // Fills two entries at once. If the object also holds "Current Preset", whichever of the
        // two members comes later decides that value.
        if (key == "preset number") {
            if (x.IsInt()) {
                values["preset number"] = x.GetInt();
                values["Current Preset"] = x.GetInt();
            }
            continue;
        }
        // Also kept without the prefix, and accepted solely as a JSON boolean; a number here is
        // ignored.
        if (key == "preset dirty") {
            if (x.IsBool())
                values["preset dirty"] = x.GetBool() ? 1 : 0;
            continue;
        }
        std::string engine;
        // The name passed in is a temporary copy because key also receives the result. When no
        // effect name can be found, the key stays as the document spells it.
        if (absolute.count(key) && getEffectNameFromCurrentState(type, prefix, engine, values))
            createAbsoluteParamName(engine, std::string(key), key);
        std::int32_t hundred = 0;
        // The order of tests follows the way the number is written: 5 is an integer and is stored
        // as 5, while 5.0 is a real and is stored as 500. An integer too large for 32 bits but
        // still within 64 matches neither test and is dropped.
        if (x.IsInt()) {
            // The document counts MIDI channels from 1 and the stored value from 0, so 1 becomes 0
            // and 16 becomes 15.
            values[prefix + key] = key == "MIDI Channel" ? x.GetInt() - 1 : x.GetInt();
        } else if (x.IsDouble()) {
            // A real that does not fit leaves the entry absent instead of storing a wrong number.
            if (hundredths(x, hundred))
                values[prefix + key] = hundred;
        } else if (x.IsBool()) {
            values[prefix + key] = x.GetBool() ? 1 : 0;
        } else if (x.IsString()) {
            // A word that neither the tables nor the writing index can turn into a number adds no
            // entry.
            if (const auto number = DC::States::readWord(settings, written, key, x.GetString()))
                values[prefix + key] = *number;
        } else if (x.IsObject() || x.IsArray()) {
            // Nested values are read as parameters of the current effect type, so without a known
            // TYPE they are skipped.
            if (!getEffectNameFromCurrentState(type, prefix, engine, values))
                continue;
            // The key may have been made absolute above, while the sets hold names as the model
            // document spells them. The comparison therefore uses the relative name, but the
            // stored names are still built from key.
            std::string relative;
            parseRelativeParamName(key, engine, relative);
            if (x.IsObject()) {
                if (!effectParamsOfKind(type, "object").count(relative))
                    continue;
                // Two levels are expected, group and leaf, and each pair becomes one entry. The
                // leaves are read with GetInt, so they must be integers.
                for (const auto& group : x.GetObject())
                    for (const auto& leaf : group.value.GetObject())
                        values[prefix + makeObjectParamKey(key, group.name.GetString(), leaf.name.GetString())] =
                            leaf.value.GetInt();
            } else {
                if (!effectParamsOfKind(type, "array").count(relative))
                    continue;
                // Counts from 0 and advances for skipped elements too, so the index in the name
                // remains the position in the array.
                int index = 0;
                for (const auto& element : x.GetArray()) {
                    if (element.IsObject())
                        for (const auto& leaf : element.GetObject())
                            values[prefix + makeArrayParamKey(key, index, leaf.name.GetString())] = leaf.value.GetInt();
                    ++index;
                }
            }
        }
    }
}

void parsePresetStructGeneric(ParameterValues& values, const StatesMap& settings, const Value& object)
{
    // Values outside a channel carry no prefix. The caller still supplies the word table of the
    // real model through settings, while the lookups that depend on the type receive None.
    parsePresetStruct(values, settings, object, DC::None, "");
}

void parsePresetStructEffectChannel(ParameterValues& values, const StatesMap& settings, const Value& object,
                                    DC::DeviceType type, const std::string& prefix)
{
    // With the prefix "[2]", a member "Mix" that the model does not keep absolute ends up as
    // "[2]Mix".
    parsePresetStruct(values, settings, object, type, prefix);
}

// Collects the texts that have no number: the IMPULSE entry and the parameter names held by Param1
// and Param2. TYPE is remembered for building absolute names but is not stored, and it has to
// precede Param1 and Param2 in the channel to take effect on them.
void parseJQStringParams(ParameterTexts& texts, const Value& channel, DC::DeviceType type, const std::string& prefix)
{
    const std::set<std::string>& absolute = absoluteNames(type);
    std::string typeWord;
    for (const auto& member : channel.GetObject()) {
        if (!member.value.IsString())
            continue;
        const std::string name = member.name.GetString();
        const std::string text = member.value.GetString();
        if (name == "IMPULSE") {
            texts[prefix + "IMPULSE"] = text;
        } else if (name == "TYPE") {
            typeWord = text;
        } else if (name == "Param1" || name == "Param2") {
            std::string param = text;
            // Here the value, not the key, is the parameter name, so it is the value that gets the
            // effect name added.
            if (absolute.count(text))
                createAbsoluteParamName(typeWord, text, param);
            texts[prefix + name] = param;
        }
    }
}

// Flattens the integer entries of all sections into one map without section names. Where two
// sections share an entry name, the later section wins.
ParameterValues JSON_Parser::parseKavrinthyPreset(std::string text)
{
    return guarded("JSONException:\nJSON_Parser::parseKavrinthyPreset:\n", text, [&] {
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        (void)document.GetObject();
        ParameterValues values;
        for (const auto& member : document.GetObject()) {
            // The section is looked up again by name, and FindMember returns the first match. If a
            // section name occurs twice, the first section is therefore read both times.
            const Value& section = document.FindMember(member.name)->value;
            if (!section.IsObject())
                continue;
            for (const auto& entry : section.GetObject())
                if (entry.value.IsInt())
                    values[entry.name.GetString()] = entry.value.GetInt();
        }
        return values;
    });
}

// Reads a state without knowing the model. There is no word table at hand, so strings are skipped
// along with nested objects and arrays.
ParameterValues JSON_Parser::parsePresetState(std::string text)
{
    if (text.empty())
        return {};
    return guarded("JSONException:\nJSON_Parser::parsePresetState:\n", text, [&] {
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        ParameterValues values;
        const Value* preset = firstValue(document);
        if (!preset)
            return values;
        // The state is required here: indexing a missing member is an assertion in RapidJSON.
        // parsePresetStateByDeviceType tests for it first and returns an empty map instead.
        for (const auto& member : (*preset)["state"].GetObject()) {
            const Value& x = member.value;
            std::int32_t hundred = 0;
            if (x.IsInt())
                values[member.name.GetString()] = x.GetInt();
            else if (x.IsBool())
                values[member.name.GetString()] = x.GetBool() ? 1 : 0;
            else if (x.IsDouble() && hundredths(x, hundred))
                values[member.name.GetString()] = hundred;
        }
        return values;
    });
}

// Works like parsePresetState, but the model's tables let it read words as well. Names are kept
// unchanged, and nested objects and arrays, including channels, are skipped.
ParameterValues JSON_Parser::parsePresetStateByDeviceType(std::string text, DC::DeviceType type)
{
    if (text.empty())
        return {};
    return guarded(byDeviceTypeError(type), text, [&] {
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        ParameterValues values;
        const Value* preset = firstValue(document);
        if (!preset || !preset->HasMember("state"))
            return values;
        const StatesMap& settings = statesFor(type);
        const StatesReverseMap* written = writtenWordsFor(type);
        for (const auto& member : (*preset)["state"].GetObject()) {
            const Value& x = member.value;
            const std::string name = member.name.GetString();
            std::int32_t hundred = 0;
            if (x.IsInt()) {
                values[name] = x.GetInt();
            } else if (x.IsDouble()) {
                if (hundredths(x, hundred))
                    values[name] = hundred;
            } else if (x.IsBool()) {
                values[name] = x.GetBool() ? 1 : 0;
            } else if (x.IsString()) {
                if (const auto number = DC::States::readWord(settings, written, name, x.GetString()))
                    values[name] = *number;
            }
        }
        return values;
    });
}

// Reads the top level of the state first and then the channels, each under its own prefix, all
// into one map. Both "state" and its "channel" array are required; a channel that is not an object
// is passed over.
ParameterValues JSON_Parser::parsePresetStateV3(std::string text, DC::DeviceType type)
{
    if (text.empty())
        return {};
    return guarded(kStateError, text, [&] {
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        ParameterValues values;
        const Value* preset = firstValue(document);
        if (!preset)
            return values;
        const StatesMap& settings = statesFor(type);
        const Value& state = (*preset)["state"];
        (void)state.GetObject();
        parsePresetStructGeneric(values, settings, state);
        const Value& channels = state["channel"];
        rapidjson::SizeType i = 0;
        for (const auto& channel : channels.GetArray()) {
            if (channel.IsObject())
                parsePresetStructEffectChannel(values, settings, channel, type, channelPrefix(i));
            // Advances for skipped channels too, so the second array element is "[2]" whatever the
            // first one was.
            ++i;
        }
        return values;
    });
}

namespace {

// Numbers the channels in the same way as parsePresetStateV3, so a text and a number from the same
// channel share their prefix.
ParameterTexts readChannelStrings(const Value& state, DC::DeviceType type)
{
    ParameterTexts texts;
    rapidjson::SizeType i = 0;
    for (const auto& channel : state["channel"].GetArray()) {
        if (channel.IsObject())
            parseJQStringParams(texts, channel, type, channelPrefix(i));
        ++i;
    }
    return texts;
}

} // namespace

// Expects the state inside the first member of the root, as in a preset; parseStateStringsV3
// expects it directly at the root.
ParameterTexts JSON_Parser::parsePresetStringsV3(std::string text, DC::DeviceType type)
{
    if (text.empty())
        return {};
    return guarded(kStateError, text, [&] {
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        const Value* preset = firstValue(document);
        if (!preset)
            return ParameterTexts();
        const Value& state = (*preset)["state"];
        (void)state.GetObject();
        return readChannelStrings(state, type);
    });
}

// For text whose root holds "state" itself. An empty root object gives an empty result, but a root
// with members and no "state" is an error.
ParameterTexts JSON_Parser::parseStateStringsV3(std::string text, DC::DeviceType type)
{
    if (text.empty())
        return {};
    return guarded(kStateError, text, [&] {
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        (void)document.GetObject();
        if (document.MemberCount() == 0)
            return ParameterTexts();
        const Value& state = document["state"];
        (void)state.GetObject();
        return readChannelStrings(state, type);
    });
}

ParameterValues JSON_Parser::currentState(std::string text, std::uint32_t fidpid)
{
    return guarded("JSONException:\nJSON_Parser::currentState:\n", text, [&] {
        ParameterValues values;
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        // Text that cannot be parsed, or that is no object, yields an empty result here rather
        // than an exception.
        if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
            return values;
        const StatesMap& settings = statesFor(fidpid);
        const DC::DeviceType type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
        const auto& first = *document.MemberBegin();
        // The name of the first member decides the form. If it is anything other than "state", the
        // root itself is read as the flat list of parameters.
        if (std::string(first.name.GetString()) != "state") {
            parsePresetStructGeneric(values, settings, document);
            return values;
        }
        const Value& state = first.value;
        parsePresetStructGeneric(values, settings, state);
        // Channels are optional in this reader, so their presence and type are tested before the
        // loop instead of being left to an assertion.
        if (DC::DeviceTypes::isJQDevice(type) && state.HasMember("channel") && state["channel"].IsArray()) {
            rapidjson::SizeType i = 0;
            for (const auto& channel : state["channel"].GetArray()) {
                if (channel.IsObject())
                    parsePresetStructEffectChannel(values, settings, channel, type, channelPrefix(i));
                ++i;
            }
        }
        return values;
    });
}

// Keeps the direct members of the state as text, without prefixes: the integer 12 becomes "12" and
// strings are copied. Booleans, reals and nested values are left out.
ParameterTexts JSON_Parser::currentStateJQ(std::string text)
{
    return guarded("JSONException:\nJSON_Parser::currentState:\n", text, [&] {
        ParameterTexts texts;
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0 ||
            std::string(document.MemberBegin()->name.GetString()) != "state")
            return texts;
        for (const auto& member : document.MemberBegin()->value.GetObject()) {
            if (member.value.IsInt())
                texts[member.name.GetString()] = std::to_string(member.value.GetInt());
            else if (member.value.IsString())
                texts[member.name.GetString()] = member.value.GetString();
        }
        return texts;
    });
}

// Chooses the object to read by the name of the first member: the state, the elements of a
// "config" array, or the root itself for any other name.
ParameterValues JSON_Parser::parseConfig(std::string text, std::uint32_t fidpid)
{
    if (text.empty())
        return {};
    return guarded("JSONException:\nJSON_Parser::parseConfig:\n", text, [&] {
        ParameterValues values;
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str());
        (void)document.GetObject();
        if (document.MemberCount() == 0)
            return values;
        const StatesMap& settings = statesFor(fidpid);
        const auto& first = *document.MemberBegin();
        const std::string firstName = first.name.GetString();
        if (firstName == "state") {
            parsePresetStructGeneric(values, settings, first.value);
        } else if (firstName == "config") {
            const Value& config = document["config"];
            // The elements are merged into one map, so a later element overrides an earlier one on
            // equal names. For other devices, or a "config" that is no array, the result stays
            // empty.
            if (DC::DeviceTypes::isJQDevice(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid)) && config.IsArray())
                for (const auto& element : config.GetArray())
                    if (element.IsObject())
                        parsePresetStructGeneric(values, settings, element);
        } else {
            parsePresetStructGeneric(values, settings, document);
        }
        return values;
    });
}

// Replaces the IMPULSE texts of the first two channels. The new text is built completely before it
// is assigned, so an exception or a parse error leaves the caller's text unchanged.
void JSON_Parser::updateImpulsesInJson(std::string& text, const std::string& impulse1, const std::string& impulse2)
{
    if (text.empty())
        return;
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError())
        return;
    std::string result = guarded("JSONException:\nJSON_Parser::updateImpulsesInJson:\n", "", [&] {
        if (document.IsObject() && document.MemberCount() > 0) {
            Value& preset = document.MemberBegin()->value;
            (void)preset.GetObject();
            if (preset.HasMember("state")) {
                Value& state = preset["state"];
                (void)state.GetObject();
                if (state.HasMember("channel")) {
                    Value& channels = state["channel"];
                    // Once a "channel" member exists, both elements are needed, even if just one
                    // of them has an IMPULSE.
                    Value& first = channels[0];
                    Value& second = channels[1];
                    (void)first.GetObject();
                    (void)second.GetObject();
                    // An IMPULSE is replaced where present but never added. Passing the allocator
                    // makes the document keep its own copy of the string.
                    if (first.HasMember("IMPULSE"))
                        first["IMPULSE"].SetString(impulse1.c_str(), document.GetAllocator());
                    if (second.HasMember("IMPULSE"))
                        second["IMPULSE"].SetString(impulse2.c_str(), document.GetAllocator());
                }
            }
        }
        // The text is written anew from the document even when nothing was replaced, so its
        // original spacing is not preserved.
        return writeCompactJson(document);
    });
    text = result;
}

// Checks the shape and returns nothing: "info" and "state" must both be objects. It does not run
// inside guarded, so a failed check reaches the caller without the JSONException wrapping.
void JSON_Parser::parseParameterStructure(std::string text)
{
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    (void)document["info"].GetObject();
    (void)document["state"].GetObject();
}

// Reads the ON or OFF state of the channels and appends it to states, which is not cleared first.
// The text itself is only read.
void JSON_Parser::getAndResetStateCendralJQ(std::string& text, std::vector<bool>& states)
{
    if (text.empty())
        return;
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError() || !document.IsObject()) {
        std::cerr << "JSON parse error\n";
        return;
    }
    guarded("JSONException:\nJSON_Parser::updateImpulsesInJson:\n", "", [&] {
        for (const auto& top : document.GetObject()) {
            const Value& value = top.value;
            (void)value.GetObject();
            if (!value.HasMember("state"))
                continue;
            const Value& state = value["state"];
            (void)state.GetObject();
            if (!state.HasMember("channel"))
                continue;
            // Returning from the lambda ends the whole scan, not just this member; flags appended
            // from earlier members stay in states.
            if (state.HasMember("DUAL") && std::string(state["DUAL"].GetString()) == "OFF")
                return 0;
            if (state.HasMember("isdual") && state["isdual"].GetInt() == 0)
                return 0;
            if (!state["channel"].IsArray())
                continue;
            int number = 1;
            for (const auto& channel : state["channel"].GetArray()) {
                (void)channel.GetObject();
                // A channel without a string STATE adds no flag, so states can be shorter than the
                // channel list and its positions need not match the channel numbers.
                if (channel.HasMember("STATE") && channel["STATE"].IsString()) {
                    const std::string word = channel["STATE"].GetString();
                    std::cout << "Channel " << number << " original STATE: " << word << "\n";
                    // The comparison is exact: any word other than "ON" counts as off.
                    states.push_back(word == "ON");
                }
                ++number;
            }
        }
        return 0;
    });
}
