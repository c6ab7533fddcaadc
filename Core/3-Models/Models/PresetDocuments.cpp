// The members of JSON_Parser that make or fill a Preset. They live on the
// Models floor, above the parsers, because they need the preset record; the
// parsers themselves work on document text only.
#include "ParameterTables/CendralJQStates.h"
#include "Parsers/Extracted/JSON_Parser_Legacy.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Profiles/ModelProfile.h"
#include "Utils/StringFormatter.h"

namespace {

using rapidjson::Value;

// Numeric values of the named member, anywhere in the document, that the map
// knows become their words.
bool numbersToWords(Value& value, const char* member, const std::map<std::int32_t, std::string>& words,
                    rapidjson::Document::AllocatorType& allocator)
{
    bool changed = false;
    if (value.IsObject()) {
        for (auto& m : value.GetObject()) {
            // Only integers are replaced, so a second run finds nothing left to do for a member
            // already turned into a word. An integer the map does not know stays a number.
            if (m.value.IsInt() && std::string(m.name.GetString()) == member) {
                auto it = words.find(m.value.GetInt());
                if (it != words.end()) {
                    // Given the allocator, rapidjson copies the word into the document, which then
                    // does not depend on the map.
                    m.value.SetString(it->second.c_str(), allocator);
                    changed = true;
                }
            } else {
                // The recursive call stands before the "or": the other way round, the first change
                // found would stop the search of the remaining members.
                changed = numbersToWords(m.value, member, words, allocator) || changed;
            }
        }
    } else if (value.IsArray()) {
        for (auto& element : value.GetArray())
            changed = numbersToWords(element, member, words, allocator) || changed;
    }
    return changed;
}

// The model's documents have their channels rewritten and their settings' numbers made words.
bool fillsChannels(std::int32_t type)
{
    return DC::profileOf(static_cast<DC::DeviceType>(type)).presets.fill == DC::PresetFill::ChannelMembers;
}

void applyCendralJQWords(Preset& preset)
{
    const StatesReverseMap* reverse = &CendralJQStates::statesReverseMaps();
    rapidjson::Document document;
    // Works on the preset's own document, so it has to run after setJsonParameters. Text that does
    // not parse is left as it is.
    JsonDepth::parse(document, preset.getJsonParameters().c_str());
    if (document.HasParseError())
        return;
    bool changed = false;
    for (const char* member : {"PERSIST", "STATE"}) {
        auto it = reverse->find(member);
        if (it != reverse->end())
            changed = numbersToWords(document, member, it->second, document.GetAllocator()) || changed;
    }
    // Without a replacement the text is not rewritten and keeps its exact form.
    if (changed)
        preset.setJsonParameters(writeCompactJson(document));
}

// Failure has two forms: text that does not parse or lacks the expected shape gives null, while
// empty text and errors from the helpers throw.
std::shared_ptr<Preset> parsePresetUnchecked(const std::string& text, DC::DeviceType type)
{
    if (text.empty())
        throw JSONException("Empty JSON string provided.");
    std::string working = text;
    std::vector<std::string> filledIn;
    // Missing members are filled in on the text before it is parsed, so the document stored below
    // already has them. Only the StateMembers case reports which ones it added.
    switch (DC::profileOf(type).presets.fill) {
    case DC::PresetFill::StateMembers:
        working = addMissingParamsOsmuth(text, &filledIn);
        break;
    case DC::PresetFill::ChannelMembers:
        working = addMissingParamsCendralJQ(text);
        break;
    case DC::PresetFill::None:
        break;
    }

    rapidjson::Document document;
    JsonDepth::parse(document, working.c_str());
    if (document.HasParseError())
        return nullptr;
    auto preset = std::make_shared<Preset>();
    if (!document.IsObject() || document.MemberCount() == 0)
        return nullptr;
    // Only the first member counts: its name carries the slot number and its value is the preset.
    const std::string firstName = document.MemberBegin()->name.GetString();
    const Value& value = document.MemberBegin()->value;

    // A value that is no object, as in {"7":null}, stands for an empty slot. It becomes a blank
    // preset numbered 7 with a minimal document of "info" and an empty "state", and its type comes
    // from the caller because there is no product to read.
    if (!value.IsObject()) {
        preset->setName("", false);
        preset->deviceType = type;
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The writer supplies the quotes and escapes, so a name with special characters cannot
        // break the text put together below.
        writer.String(firstName.c_str());
        std::string quotedName(buffer.GetString(), buffer.GetSize());
        buffer.Clear();
        // A rapidjson Writer takes one root value, so it is reset before the second string; the
        // buffer is cleared separately.
        writer.Reset(buffer);
        writer.String(DC::DeviceTypes::getName(type, false).c_str());
        std::string quotedProduct(buffer.GetString(), buffer.GetSize());
        preset->setJsonParameters("{" + quotedName + ":{\"info\": {\"product\": " + quotedProduct +
                                  ",\"name\": \"\",\"format\": 1},\"state\":{}}}");
        preset->engine = 0;
        preset->isBlank = true;
        preset->number = leadingNumber(firstName);
        if (fillsChannels(preset->deviceType))
            applyCendralJQWords(*preset);
        return preset;
    }

    if (!value.HasMember("info") || !value.HasMember("state"))
        return nullptr;
    const Value& info = value["info"];
    const std::string product = info["product"].GetString();
    const std::string name = info["name"].GetString();
    // The type now follows the product named in the document. The caller's type has only chosen
    // how the text was filled in, and the engine and the channel test below use the new one.
    preset->deviceType = DC::DeviceTypes::createPedalTypeBy(product);
    preset->setName(name, false);
    preset->hasName = !name.empty();
    preset->setJsonParameters(working);
    preset->engine = parseEngine(value["state"], static_cast<DC::DeviceType>(preset->deviceType));
    preset->number = leadingNumber(firstName);
    preset->setMembersFilledIn(std::move(filledIn));
    // Comes last, since it reads the stored document and replaces it.
    if (fillsChannels(preset->deviceType))
        applyCendralJQWords(*preset);
    return preset;
}

} // namespace

// Turns standard exceptions into a JSONException that carries the text. A null result is passed
// through, so callers have to check for both.
std::shared_ptr<Preset> JSON_Parser::parsePreset(const std::string& text, DC::DeviceType type)
{
    try {
        return parsePresetUnchecked(text, type);
    } catch (const std::exception&) {
        throw JSONException(kParsePresetError + text);
    }
}

void JSON_Parser::parseLegacyPreset(const std::shared_ptr<Preset>& preset, std::span<const std::uint8_t> image,
                                    const float* time)
{
    JSON_Parser_Legacy::parseLegacyPreset(preset, image, time);
}

void JSON_Parser::parseShortLegacyPreset(const std::shared_ptr<Preset>& preset, const std::vector<std::uint8_t>& bytes)
{
    JSON_Parser_Legacy::parseShortLegacyPreset(preset, bytes);
}

std::vector<std::uint8_t> JSON_Parser::dataFromJSON(const std::shared_ptr<Preset>& preset, bool usePresetName,
                                                    float* time)
{
    return JSON_Parser_Legacy::dataFromJSON(preset, usePresetName, time);
}

void JSON_Parser::updatePresetTime(Preset& preset, float time) { JSON_Parser_Legacy::updatePresetTime(preset, time); }

float JSON_Parser::getPresetTime(const Preset& preset) { return JSON_Parser_Legacy::getPresetTime(preset); }

std::uint16_t JSON_Parser::parseTimeFromJSON(const std::shared_ptr<Preset>& preset)
{
    return JSON_Parser_Legacy::parseTimeFromJSON(preset);
}
