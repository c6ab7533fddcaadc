/*
 * Turns preset frames from the pedal into Preset objects and presets back into frame payloads. A
 * reply loses its optional four-byte head, becomes text, has its gaps repaired and goes to the
 * JSON parser; if that gives no preset, emptySlot tries the same text. On the way out a preset's
 * JSON is keyed to the target slot, while ready-made text is just escaped to 7 bits, and sliceOf
 * cuts the part the caller asked for.
 */
#include "DeviceManager/Commands.h"

#include "DataManager/DeviceType.h"
#include "Json/Parsers/JSON_Parser.h"
#include "Json/RapidJson.h"
#include "Models/DCPreset.h"

#include <algorithm>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

Bytes sliceOf(const std::string& text, int offset, int length)
{
    if (offset < 0 || length < 1)
        return Bytes(text.begin(), text.end());
    const auto start = static_cast<std::size_t>(offset);
    if (start >= text.size())
        return {};
    // Comparing with the remainder keeps the slice inside the text: 10 characters, offset 8 and
    // length 5 give min(2, 5) = 2 bytes. A negative offset or a length below 1 has already
    // returned the whole text.
    const std::size_t count = std::min(text.size() - start, static_cast<std::size_t>(length));
    return Bytes(text.begin() + static_cast<std::ptrdiff_t>(start),
                 text.begin() + static_cast<std::ptrdiff_t>(start + count));
}

std::string repairGaps(std::string text)
{
    // The search restarts at the beginning because a replacement can form a new gap: ", , , "
    // becomes ", , " and then ", ". Every round removes two characters, so the loop ends.
    for (auto at = text.find(", , "); at != std::string::npos; at = text.find(", , "))
        text.replace(at, 4, ", ");
    return text;
}

// A slot whose single member holds no preset object is an empty slot of the
// model, whatever the model's own document reader makes of it.
std::shared_ptr<Preset> emptySlot(const std::string& text, DC::DeviceType type)
{
    try {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0 ||
            document.MemberBegin()->value.IsObject())
            return nullptr;
        const std::string key = document.MemberBegin()->name.GetString();
        // Nine digits at most keep std::stoi below within int: 999999999 is less than 2147483647.
        if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos || key.size() > 9)
            return nullptr;
        auto preset = std::make_shared<Preset>();
        preset->deviceType = type;
        preset->number = std::stoi(key);
        preset->isBlank = true;
        preset->setJsonParameters(text);
        return preset;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

std::string withSlotKey(const std::string& json, int slot)
{
    if (json.empty())
        return json;
    try {
        rapidjson::Document document;
        document.Parse(json.c_str(), json.size());
        if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
            return json;
        const std::string key = std::to_string(slot);
        document.MemberBegin()->name.SetString(key.c_str(), static_cast<rapidjson::SizeType>(key.size()),
                                               document.GetAllocator());
        return writeSevenBitJson(document);
    } catch (const std::exception&) {
        return json;
    }
}

std::string sevenBitJson(const std::string& json)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as 7-bit.
    if (std::all_of(json.begin(), json.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return json;
    try {
        rapidjson::Document document;
        document.Parse(json.c_str(), json.size());
        if (document.HasParseError())
            return json;
        return writeSevenBitJson(document);
    } catch (const std::exception&) {
        return json;
    }
}

GetPresetCommand::GetPresetCommand(int slot) : MidiCommand(CMD::GET, TGT::PRESET, IDX::CURRENT), presetIndex(slot)
{
    index = slot;
}

GetPresetCommand::GetPresetCommand(const MidiCommand& reply) : MidiCommand(reply)
{
    Bytes body = payload;
    // A body that does not open with '{' starts with the slot as two 7-bit halves: bytes 1 and 5
    // give (1 << 7) | 5 = 133. The two bytes after them are dropped unread.
    if (!body.empty() && body.front() != '{' && body.size() >= 4) {
        presetIndex = (body[0] << 7) | body[1];
        body.erase(body.begin(), body.begin() + 4);
    }
    replyText = repairGaps(JSON_Parser::convertMidiToString(body));
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    try {
        preset = JSON_Parser::parsePreset(replyText, type);
    } catch (const std::exception&) {
        preset.reset();
    }
    if (!preset)
        preset = emptySlot(replyText, type);
    // The index pair wins; the document's key counts only while presetIndex is still -1.
    if (preset && presetIndex < 0)
        presetIndex = preset->number;
}

Bytes GetPresetCommand::getPayloadData(int, int) { return {}; }

SetPresetCommand::SetPresetCommand(int slot, std::shared_ptr<Preset> preset)
    : MidiCommand(CMD::SET, TGT::PRESET, IDX::CURRENT), slot(slot), preset(std::move(preset))
{
    index = slot;
    lengthFlag = true;
}

SetPresetCommand::SetPresetCommand(int slot, std::string json)
    : MidiCommand(CMD::SET, TGT::PRESET, IDX::CURRENT), slot(slot), text(std::move(json)), fromText(true)
{
    index = slot;
    lengthFlag = true;
}

SetPresetCommand::SetPresetCommand(int slot, std::shared_ptr<Preset> preset, bool)
    : MidiCommand(CMD::AUDITION, TGT::PRESET, IDX::CURRENT), slot(slot), preset(std::move(preset))
{
    index = slot;
    lengthFlag = true;
}

std::string SetPresetCommand::payloadText() const
{
    if (fromText)
        return sevenBitJson(text);
    return preset ? withSlotKey(preset->getJsonParameters(), slot) : std::string();
}

// The text is built anew on every call, so slices fit together only if the preset or text stays
// unchanged between calls.
Bytes SetPresetCommand::getPayloadData(int offset, int length) { return sliceOf(payloadText(), offset, length); }
