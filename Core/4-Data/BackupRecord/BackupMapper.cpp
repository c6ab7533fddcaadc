/*
 * Translates between a backup's content in memory and the JSON document of its data file, with one
 * pair of functions per format. storeData writes meta, globals, presets and format and records a
 * key and a name for each preset; parseData reads the document back, the caller having chosen the
 * pair by format. The readers pass over members that are missing or of the wrong type instead of
 * failing, so a damaged file yields what can still be read.
 */
#include "BackupRecord/BackupMapper.h"

#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Utils/StringFormatter.h"

#include <cctype>
#include <climits>

namespace BackupMapper {

namespace {

using rapidjson::Value;

// An object parsed from a text; an empty object when the text is not one.
Value parsedObject(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Document parsed;
    if (!text.empty())
        JsonDepth::parse(parsed, text.c_str());
    if (text.empty() || parsed.HasParseError() || !parsed.IsObject())
        return Value(rapidjson::kObjectType);
    // Deep copy into the target's allocator: the parsed document and its memory end with this
    // function.
    return Value(parsed, allocator);
}

Value text(const std::string& s, rapidjson::Document::AllocatorType& allocator)
{
    // Passing the allocator copies the characters, so the value does not depend on the string's
    // lifetime. The explicit length keeps zero bytes inside the text.
    return Value(s.data(), static_cast<rapidjson::SizeType>(s.size()), allocator);
}

} // namespace

// Reading ends at the first bad item and keeps the bytes before it: "0A ff 1C3 zz 05" gives 0A, FF
// and C3, since only the low eight bits of a number are kept.
std::vector<std::uint8_t> bytesFromHexText(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    while (i < hex.size()) {
        while (i < hex.size() && std::isspace(static_cast<unsigned char>(hex[i])))
            ++i;
        if (i >= hex.size())
            break;
        const std::size_t start = i;
        while (i < hex.size() && !std::isspace(static_cast<unsigned char>(hex[i])))
            ++i;
        const std::string item = hex.substr(start, i - start);
        std::size_t used = 0;
        unsigned long value = 0;
        try {
            // Throws when the item does not start with a number or is too large for the type; both
            // end the reading.
            value = std::stoul(item, &used, 16);
        } catch (...) {
            break;
        }
        // Catches items that are only partly hexadecimal: "1G" converts one character of two.
        if (used != item.size())
            break;
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    return bytes;
}

namespace Kavrinth {

void storeData(const std::shared_ptr<BackupData>& data, rapidjson::Document& document, NameMap& presetKeys,
               NameMap& presetsList)
{
    auto& allocator = document.GetAllocator();
    if (!document.IsObject())
        document.SetObject();
    // AddMember appends without looking for an existing member of that name, which is why the
    // document must come in empty. This format has no meta content, so an empty object stands in
    // its place.
    document.AddMember("meta", Value(rapidjson::kObjectType), allocator);
    document.AddMember("globals", text(data->globals, allocator), allocator);
    Value presets(rapidjson::kObjectType);
    for (const auto& [number, hex] : data->presets) {
        presets.AddMember(text(std::to_string(number), allocator), text(hex, allocator), allocator);
        presetKeys[number] = std::to_string(number);
        std::string name;
        // The name is only for listing. A text that is too short or cannot be converted leaves it
        // empty, and the preset is still written and listed.
        try {
            const auto bytes = HexString::hex_string_to_vector(hex);
            if (bytes.size() >= 643)
                name.assign(bytes.begin() + 626, bytes.begin() + 642);
        } catch (...) {
            name.clear();
        }
        presetsList[number] = name;
    }
    document.AddMember("presets", presets, allocator);
    document.AddMember("format", data->format, allocator);
}

void parseData(const std::shared_ptr<Backup>& backup, const std::shared_ptr<BackupData>& data,
               const rapidjson::Value& document)
{
    auto globals = document.FindMember("globals");
    if (globals != document.MemberEnd() && globals->value.IsString())
        data->globals.assign(globals->value.GetString(), globals->value.GetStringLength());
    auto presets = document.FindMember("presets");
    if (presets == document.MemberEnd() || !presets->value.IsObject())
        return;
    for (const auto& member : presets->value.GetObject()) {
        if (!member.value.IsString())
            continue;
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const std::int32_t number = leadingNumber(key);
        const std::string hex(member.value.GetString(), member.value.GetStringLength());
        // Stored before the length check, so a preset of unexpected size keeps its content but
        // gets no name or key entry. Two keys that give the same number share one entry, and the
        // later one wins.
        data->presets[number] = hex;
        const auto bytes = bytesFromHexText(hex);
        if (bytes.size() != 642)
            continue;
        std::string name(bytes.begin() + 625, bytes.begin() + 641);
        // The name is 16 bytes padded at the end. Zero bytes go first, since isspace does not
        // match them and they would hide the spaces before them: "Lead", two spaces and ten zeros
        // become "Lead". A field of zeros only gives an empty name.
        const auto last = name.find_last_not_of('\0');
        name.erase(last == std::string::npos ? 0 : last + 1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        backup->presetsList[number] = name;
        backup->presetKeys[number] = key;
    }
}

} // namespace Kavrinth

namespace MIDI_RC {

void storeData(const std::shared_ptr<BackupData>& data, rapidjson::Document& document, NameMap& presetKeys,
               NameMap& presetsList)
{
    auto& allocator = document.GetAllocator();
    if (!document.IsObject())
        document.SetObject();
    document.AddMember("meta", parsedObject(data->meta, allocator), allocator);
    document.AddMember("globals", parsedObject(data->globals, allocator), allocator);
    Value presets(rapidjson::kObjectType);
    for (const auto& [number, presetText] : data->presets) {
        Value entry = parsedObject(presetText, allocator);
        // Each preset text is an object with the preset under its key, such as {"3":{...}}. Its
        // members are moved up into one common object, which undoes the split made by parseData.
        // Moving works without a copy because the entry was built with the same allocator.
        for (auto& member : entry.GetObject())
            presets.AddMember(member.name, member.value, allocator);
        presetKeys[number] = std::to_string(number);
        std::string name;
        try {
            // As in the other format, a parser that throws or returns null costs only the name.
            if (auto preset = JSON_Parser::parsePreset(presetText, DC::None))
                name = preset->getName();
        } catch (...) {
            name.clear();
        }
        presetsList[number] = name;
    }
    document.AddMember("presets", presets, allocator);
    document.AddMember("format", data->format, allocator);
}

void parseData(const std::shared_ptr<Backup>& backup, const std::shared_ptr<BackupData>& data,
               const rapidjson::Value& document)
{
    auto meta = document.FindMember("meta");
    if (meta != document.MemberEnd() && meta->value.IsObject()) {
        const Value* source = &meta->value;
        // Some documents wrap the meta content in a "POS" object. The wrapper is dropped, so
        // {"POS":{"a":1}} is kept as {"a":1}; without it the whole meta object is kept.
        auto pos = meta->value.FindMember("POS");
        if (pos != meta->value.MemberEnd() && pos->value.IsObject())
            source = &pos->value;
        data->meta = writeCompactJson(*source);
    }
    auto globals = document.FindMember("globals");
    if (globals != document.MemberEnd() && globals->value.IsObject())
        data->globals = writeCompactJson(globals->value);
    auto presets = document.FindMember("presets");
    if (presets == document.MemberEnd() || !presets->value.IsObject())
        return;
    for (const auto& member : presets->value.GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const std::int32_t number = leadingNumber(key);
        rapidjson::Document single;
        single.SetObject();
        auto& allocator = single.GetAllocator();
        // Copied because the source document is const and AddMember takes its value by moving. A
        // preset that is not an object becomes an empty one: "5":7 is stored as {"5":{}}.
        Value body = member.value.IsObject() ? Value(member.value, allocator) : Value(rapidjson::kObjectType);
        single.AddMember(text(key, allocator), body, allocator);
        data->presets[number] = writeCompactJson(single);
        if (!member.value.IsObject())
            continue;
        // Name and key are recorded together, and only when the preset has an info object with a
        // name text. A preset without one is in the data but in neither map, so code that walks
        // the names will not meet it.
        auto info = member.value.FindMember("info");
        if (info == member.value.MemberEnd() || !info->value.IsObject())
            continue;
        auto name = info->value.FindMember("name");
        if (name == info->value.MemberEnd() || !name->value.IsString())
            continue;
        backup->presetsList[number] = std::string(name->value.GetString(), name->value.GetStringLength());
        backup->presetKeys[number] = key;
    }
}

} // namespace MIDI_RC

} // namespace BackupMapper
