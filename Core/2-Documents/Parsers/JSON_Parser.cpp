/*
 * Works out a preset's engine number from its JSON and fills in settings that a stored document
 * lacks. The engine logic is one set of templates; small overloads such as isText and intOf adapt
 * it to rapidjson values and to the plain CompactJson form, and both parseEngine functions end in
 * engineOf, which takes its rule from the model's profile. A preset's body is the value of the
 * root's first member, whatever its key. The repair functions parse the text, edit the tree and
 * hand back new text made by writeCompactJson.
 */
#include "Parsers/JSON_Parser.h"

#include "Json/CompactJson.h"

#include "ParameterTables/CendralJQStates.h"
#include "Parsers/JsonParameter.h"
#include "Profiles/ModelProfile.h"
#include "Json/ValueAccess.h"
#include "Utils/StringFormatter.h"

#include <cctype>
#include <climits>

namespace {

using rapidjson::Value;

// The value of the first member of an object root; throws when the root is not
// an object, null when it has no member.
Value* firstMemberObject(rapidjson::Document& document)
{
    if (!document.IsObject())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    if (document.MemberCount() == 0)
        return nullptr;
    Value& value = document.MemberBegin()->value;
    if (!value.IsObject())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    return &value;
}

// What the engine is read with, on rapidjson's values and on the plain
// form's (CompactJson), whose texts hold no NUL and whose arrays hold only
// integers. A number read that is not an integer raises, as rapidjson's
// GetInt does.
using JsonValues::isArray;
using JsonValues::isObject;
using JsonValues::memberOf;
bool isInt(const Value& value) { return value.IsInt(); }
bool isText(const Value& value) { return value.IsString(); }
bool textIs(const Value& value, std::string_view word) { return word == std::string_view(value.GetString()); }
std::int32_t intOf(const Value& value) { return value.GetInt(); }
// The "TYPE" of a JQ state's channel i, when the channel is an object that has one.
const Value* channelType(const Value& channels, std::size_t i)
{
    // rapidjson's index operator demands an index inside the array, so the bound is tested first;
    // a one-channel array yields null for i = 1.
    if (i >= channels.Size())
        return nullptr;
    const Value& channel = channels[static_cast<rapidjson::SizeType>(i)];
    if (!channel.IsObject() || !channel.HasMember("TYPE"))
        return nullptr;
    return &channel["TYPE"];
}

bool isInt(const CompactJson::Value& value) { return value.isInt(); }
bool isText(const CompactJson::Value& value) { return value.isString(); }
bool textIs(const CompactJson::Value& value, std::string_view word) { return value.text() == word; }
std::int32_t intOf(const CompactJson::Value& value)
{
    if (!value.isInt())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    return value.number;
}
// Arrays of the plain form can't hold channel objects, so a model with channel effects reads as
// engine 0 from it.
const CompactJson::Value* channelType(const CompactJson::Value&, std::size_t) { return nullptr; }

template <class V>
std::int32_t wordNumber(const V& member, const std::vector<std::string_view>& words)
{
    // The number is the word's position in the list. A member that isn't text and a word not in
    // the list both give 0, so callers can't tell them from the first word.
    if (!isText(member))
        return 0;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (textIs(member, words[i]))
            return static_cast<std::int32_t>(i);
    return 0;
}

// The engine of a channel: its effect type, by name or by number.
template <class V>
std::int32_t channelEngine(const V& type, const std::vector<std::string_view>& effectTypes)
{
    if (isText(type))
        return wordNumber(type, effectTypes);
    // A number outside 0 to 11 counts as 0, which also keeps a numeric second channel inside the
    // low byte of the combined engine.
    if (isInt(type) && intOf(type) >= 0 && intOf(type) <= 11)
        return intOf(type);
    return 0;
}

template <class V>
std::int32_t engineOf(const V& state, DC::DeviceType type)
{
    if (!isObject(state))
        return 0;
    const DC::DocumentTraits& document = DC::profileOf(type).document;
    if (document.channelEffects != DC::ChannelEffects::None) {
        // Both channels' engines, the first in the upper byte.
        const V* channels = memberOf(state, "channel");
        if (!channels || !isArray(*channels))
            return 0;
        std::int32_t engine = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            const V* channel = channelType(*channels, i);
            if (!channel)
                continue;
            // The shift falls between the two additions: engines 3 and 5 give 3, then 3 << 8 =
            // 768, then 773. A first channel without a type skips the shift, but the sum is still
            // 0 then, so the second alone gives 5.
            engine += channelEngine(*channel, document.channelEffectTypes);
            if (i == 0)
                engine <<= 8;
        }
        return engine;
    }
    const DC::EngineSetting& setting = document.engine;
    const V* v = setting.member ? memberOf(state, setting.member) : nullptr;
    if (!v)
        return 0;
    switch (setting.read) {
    case DC::EngineRead::Word:
        return wordNumber(*v, setting.words);
    case DC::EngineRead::Number:
        // Number raises on a value that isn't an integer, while NumberOrZero below takes such a
        // value as 0.
        return intOf(*v);
    case DC::EngineRead::NumberOrZero:
        return isInt(*v) ? intOf(*v) : 0;
    default:
        return 0;
    }
}

} // namespace

namespace {
// Writes straight into the text that is handed back, with no buffer between.
struct TextOutput {
    using Ch = char;
    // Held by reference, so the string must outlive the writer.
    std::string& text;
    void Put(char c) { text.push_back(c); }
    void Flush() {}
};
} // namespace

std::string writeCompactJson(const Value& value)
{
    std::string text;
    text.reserve(256);
    TextOutput output{text};
    rapidjson::Writer<TextOutput> writer(output);
    value.Accept(writer);
    return text;
}

std::string JSON_Parser::convertMidiToString(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (std::uint8_t byte : bytes) {
        // The text ends at the first zero byte or with the input: 72, 105, 0, 88 gives "Hi".
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::int32_t JSON_Parser::parseEngineFromPreset(const std::string& text)
{
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    // Text that can't be read or lacks the expected outline gives 0 without an exception; a body
    // that has both parts but wrong content raises JSONException further down.
    if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
        return 0;
    const Value& value = document.MemberBegin()->value;
    if (!value.IsObject() || !value.HasMember("info") || !value.HasMember("state"))
        return 0;
    try {
        // The product word decides which model's rule reads the state. The name's value is
        // dropped, but reading it makes a name that isn't text fail here as well.
        const Value& info = value["info"];
        const std::string product = info["product"].GetString();
        (void)info["name"].GetString();
        return parseEngine(value["state"], DC::DeviceTypes::createPedalTypeBy(product));
    } catch (const std::exception&) {
        throw JSONException(kParsePresetError + text);
    }
}

std::int32_t parseEngine(const Value& state, DC::DeviceType type) { return engineOf(state, type); }

std::int32_t parseEngine(const CompactJson::Value& state, DC::DeviceType type) { return engineOf(state, type); }

std::string addMissingParamsOsmuth(const std::string& text, std::vector<std::string>* added)
{
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError() || !document.IsObject())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    if (document.MemberCount() == 0)
        return text;
    Value* preset = firstMemberObject(document);
    // Without a state there is nothing to complete and the text comes back as given. With one, the
    // result is a compact rewrite even when no setting was missing.
    if (!preset->HasMember("state"))
        return text;
    Value& state = (*preset)["state"];
    if (!state.IsObject())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    auto& allocator = document.GetAllocator();
    const auto note = [added](const char* name) {
        if (added)
            added->emplace_back(name);
    };
    // A setting that is present keeps its value, whatever its type. rapidjson stores pointers to
    // these literals without copying them, which works because literals live as long as the
    // program.
    if (!state.HasMember("Amp Disable")) {
        state.AddMember("Amp Disable", "normal", allocator);
        note("Amp Disable");
    }
    if (!state.HasMember("MIDI Expression Enable")) {
        state.AddMember("MIDI Expression Enable", true, allocator);
        note("MIDI Expression Enable");
    }
    if (!state.HasMember("MIDI Vol Pedal Posn")) {
        state.AddMember("MIDI Vol Pedal Posn", "pre", allocator);
        note("MIDI Vol Pedal Posn");
    }
    return writeCompactJson(document);
}

std::string addMissingParamsCendralJQ(const std::string& text)
{
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError() || !document.IsObject())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    if (document.MemberCount() == 0)
        return text;
    Value* preset = firstMemberObject(document);
    auto& allocator = document.GetAllocator();
    for (auto& member : preset->GetObject()) {
        if (std::string(member.name.GetString()) != "state" || !member.value.IsObject())
            continue;
        for (auto& stateMember : member.value.GetObject()) {
            if (std::string(stateMember.name.GetString()) != "channel" || !stateMember.value.IsArray())
                continue;
            for (auto& channel : stateMember.value.GetArray()) {
                if (!channel.IsObject() || !channel.HasMember("TYPE"))
                    continue;
                // Engine 0 is used when TYPE is neither an integer nor a known word. The number is
                // copied out because the additions below may move the channel's members, after
                // which `type` would no longer be valid.
                std::int32_t engine = 0;
                const Value& type = channel["TYPE"];
                if (type.IsInt()) {
                    engine = type.GetInt();
                } else if (type.IsString()) {
                    auto it = CendralJQStates::Type.find(type.GetString());
                    if (it != CendralJQStates::Type.end())
                        engine = it->second;
                }
                // A stored Decay is pulled to the nearer bound for its engine: if the bounds were
                // 0 and 50, 70 would become 50. A Decay that isn't an integer is left alone.
                if (channel.HasMember("Decay") && channel["Decay"].IsInt()) {
                    const auto [first, last] = CendralJQStates::decayBounds(engine);
                    Value& decay = channel["Decay"];
                    if (decay.GetInt() > last)
                        decay.SetInt(last);
                    else if (decay.GetInt() < first)
                        decay.SetInt(first);
                }
                // The name is copied into the document's pool because the vector dies after the
                // loop. The default values are built with the same allocator and AddMember moves
                // them in, leaving null behind, hence the non-const binding.
                for (auto& [name, defaultValue] : getRequiredFields(engine, allocator))
                    if (!channel.HasMember(name.c_str()))
                        channel.AddMember(Value(name.c_str(), allocator), defaultValue, allocator);
            }
            break;
        }
    }
    return writeCompactJson(document);
}

DCDeviceParameters JSON_Parser::getMockParametersStructFor(DC::DeviceType type)
{
    return JsonParameter::parseParametersStruct(type);
}

std::set<std::string> JSON_Parser::getHistoryFilter(DC::DeviceType type)
{
    return JsonParameter::parseHistoryFilter(type);
}

EditorInfo JSON_Parser::getEditorJson(DC::DeviceType type) { return JSON_Parser_EditorStruct::parseEditorJson(type); }
