/*
 * Turns commands into payload bytes and replies back into text, presets and settings. Outgoing
 * presets are JSON cut into slices on request, or complete SysEx frames built up front for
 * streaming. Replies lose their four-byte lead before parsing, with fallbacks for empty slots and
 * damaged presets. The DCPayload helpers derive a model's traits from fidpid and also serve the
 * code that writes settings. Parser exceptions caught here become a null preset, empty values or
 * unchanged text.
 */
#include "DeviceManager/DCDevice/Commands.h"

#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"
#include "Json/PayloadWriter.h"
#include "Parsers/JSON_Parser.h"
#include "Json/RapidJson.h"
#include "Models/DCPreset.h"

#include <algorithm>
#include <climits>

namespace {

// A negative offset or a length below 1 asks for the whole text; an offset at or past the end
// gives no bytes. The last slice is shortened: offset 8 and length 4 of 10 bytes give 2.
Bytes sliceOf(const std::string& text, int offset, int length)
{
    if (offset < 0 || length < 1)
        return Bytes(text.begin(), text.end());
    const auto start = static_cast<std::size_t>(offset);
    if (start >= text.size())
        return {};
    const std::size_t count = std::min(text.size() - start, static_cast<std::size_t>(length));
    return Bytes(text.begin() + static_cast<std::ptrdiff_t>(start),
                 text.begin() + static_cast<std::ptrdiff_t>(start + count));
}

// Splits a value into two 7-bit halves, high one first, because SysEx data bytes must stay below
// 0x80. 300 becomes 2 and 44. The pair holds values up to 16383; higher bits are lost.
void pushPair(Bytes& frame, unsigned value)
{
    frame.push_back(static_cast<unsigned char>((value >> 7) & 0x7F));
    frame.push_back(static_cast<unsigned char>(value & 0x7F));
}

// A slot whose single member holds no preset object is an empty slot of the
// model, whatever the model's own document reader makes of it.
std::shared_ptr<Preset> emptySlotPreset(const std::string& text, DC::DeviceType type)
{
    try {
        rapidjson::Document document;
        JsonDepth::parse(document, text.c_str(), text.size());
        if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0 ||
            document.MemberBegin()->value.IsObject())
            return nullptr;
        const std::string key = document.MemberBegin()->name.GetString();
        // Nine digits at most keep std::stoi within a 32-bit int. {"12":null} passes and gives a
        // blank preset with number 12.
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

// A parser exception becomes null, so the caller can go on to its next fallback.
std::shared_ptr<Preset> parsedPreset(const std::string& text, DC::DeviceType type)
{
    try {
        return JSON_Parser::parsePreset(text, type);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

namespace DCPayload {

bool isCompactFamily(unsigned fidpid)
{
    // The family is the second lowest byte: 0x1305 belongs to family 0x13.
    const unsigned family = (fidpid >> 8) & 0xFF;
    return family == 0x13 || family == 0x17 || family == 0x19;
}

const DC::ProtocolTraits& protocolOf(unsigned fidpid)
{
    return DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid)).protocol;
}

bool isJQModel(unsigned fidpid) { return DC::DeviceTypes::isJQDevice(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid)); }

std::string lagTimeText(std::int32_t hundredths)
{
    const bool negative = hundredths < 0;
    // Widened before the sign changes, since the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(hundredths) : hundredths);
    // Padding to three digits leaves one before the point: 5 becomes 005 and then 0.05, and -50
    // becomes -0.50.
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    digits.insert(digits.size() - 2, ".");
    return negative ? "-" + digits : digits;
}

// Accepts exactly one JSON number with nothing around it. "-0.5" and "1e5" pass; "01", ".5", "1."
// and an empty text fail, "01" because a leading 0 ends the integer part and leaves a character
// over.
bool isJsonNumber(std::string_view text)
{
    const auto digit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    const auto digits = [&](std::size_t& at) {
        const std::size_t start = at;
        while (digit(at))
            ++at;
        return at > start;
    };
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    if (!digit(at))
        return false;
    if (text[at] == '0')
        ++at;
    else
        digits(at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits(at))
            return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (!digits(at))
            return false;
    }
    return at == text.size();
}

std::string replyText(const Bytes& payload)
{
    if (payload.empty())
        return {};
    // Text that does not start with a brace has four bytes in front of it. A payload too short to
    // hold them counts as empty.
    if (payload.front() != '{') {
        if (payload.size() < 4)
            return {};
        return JSON_Parser::convertMidiToString(Bytes(payload.begin() + 4, payload.end()));
    }
    return JSON_Parser::convertMidiToString(payload);
}

std::string repairGaps(std::string text)
{
    // The search starts over after each replacement, so a longer run of gaps shrinks to a single
    // comma. Each pass shortens the text, so the loop ends.
    for (auto at = text.find(", , "); at != std::string::npos; at = text.find(", , "))
        text.replace(at, 4, ", ");
    return text;
}

} // namespace DCPayload

bool isAcknowledged(const std::shared_ptr<MidiCommand>& reply) { return reply && reply->cmd == CMD::ACK; }

// Renames the first member to the slot number: {"3":{}} for slot 7 becomes {"7":{}}. Text that
// cannot be parsed or written again comes back unchanged.
std::string withSlotKey(const std::string& json, int slot)
{
    if (json.empty())
        return json;
    try {
        rapidjson::Document document;
        JsonDepth::parse(document, json.c_str(), json.size());
        if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0)
            return json;
        const std::string key = std::to_string(slot);
        // The allocator makes the document copy the key instead of pointing into the local string.
        document.MemberBegin()->name.SetString(key.c_str(), static_cast<rapidjson::SizeType>(key.size()),
                                               document.GetAllocator());
        PayloadWriter out;
        out.value(document);
        return out.valid() ? out.text() : json;
    } catch (const std::exception&) {
        return json;
    }
}

bool isSevenBitText(std::string_view text)
{
    // Without the cast, a signed char of 0x80 or above would be negative and pass the test.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string sevenBitJson(const std::string& json)
{
    // Text that is already 7-bit is returned byte for byte, so its spacing survives; only other
    // text is parsed and written anew.
    if (isSevenBitText(json))
        return json;
    try {
        rapidjson::Document document;
        JsonDepth::parse(document, json.c_str(), json.size());
        if (document.HasParseError())
            return json;
        PayloadWriter out;
        out.value(document);
        return out.valid() ? out.text() : json;
    } catch (const std::exception&) {
        return json;
    }
}

// Ignores offset and length: each call returns the full text, so these commands are not sliced.
Bytes WholePayloadCommand::getPayloadData(int, int)
{
    const std::string text = payloadText();
    return Bytes(text.begin(), text.end());
}

// ---- presets

LoadPresetCommand::LoadPresetCommand(std::int32_t number)
    : MidiCommand(CMD::LOAD, TGT::PRESET, IDX::CURRENT), number(number)
{
    index = number;
}

GetPresetCommand::GetPresetCommand(int slot) : MidiCommand(CMD::GET, TGT::PRESET, IDX::CURRENT), presetIndex(slot)
{
    index = slot;
}

GetPresetCommand::GetPresetCommand(const MidiCommand& reply) : MidiCommand(reply)
{
    if (payload.empty())
        return;
    // The first two lead bytes hold the slot as 7-bit halves: 2 and 44 give 300. This slot takes
    // precedence over the number in the preset, which is used at the end only if presetIndex is
    // still negative.
    if (payload.front() != '{' && payload.size() >= 4)
        presetIndex = (payload[0] << 7) | payload[1];
    replyText = DCPayload::repairGaps(DCPayload::replyText(payload));
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    preset = parsedPreset(replyText, type);
    if (!preset)
        preset = emptySlotPreset(replyText, type);
    if (!preset) {
        // A damaged preset of a model with a factory body: the body under the
        // number the text still holds.
        const auto body = fallbackBody(fidpid);
        // Without a body the number is -1, so the test below also guards the dereference of body.
        const std::int32_t number = body ? extractNumberFromBrokenPreset(replyText) : -1;
        if (number >= 0)
            preset = parsedPreset("{\"" + std::to_string(number) + "\":{" + *body + "}}", type);
    }
    if (preset && presetIndex < 0)
        presetIndex = preset->number;
}

Bytes GetPresetCommand::getPayloadData(int, int) { return {}; }

std::int32_t GetPresetCommand::extractNumberFromBrokenPreset(const std::string& text)
{
    std::int64_t value = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        any = true;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow. Too large a number and a
        // text without digits both give -1.
        if (value > INT32_MAX)
            return -1;
    }
    return any ? static_cast<std::int32_t>(value) : -1;
}

std::optional<std::string> GetPresetCommand::fallbackBody(unsigned fidpid)
{
    const std::string_view body = DCPayload::protocolOf(fidpid).fallbackPresetBody;
    if (!body.empty())
        return std::string(body);
    return std::nullopt;
}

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

// The unnamed bool has no effect on the value; it selects this overload, which sends AUDITION
// instead of SET.
SetPresetCommand::SetPresetCommand(int slot, std::shared_ptr<Preset> preset, bool)
    : MidiCommand(CMD::AUDITION, TGT::PRESET, IDX::CURRENT), slot(slot), preset(std::move(preset))
{
    index = slot;
    lengthFlag = true;
}

std::string SetPresetCommand::payloadText() const
{
    // Given text keeps its own key, while a preset's JSON is put under the slot. A null preset
    // gives an empty payload.
    if (fromText)
        return sevenBitJson(text);
    return preset ? withSlotKey(preset->getJsonParameters(), slot) : std::string();
}

// The text is built again for each slice, so the preset must not change between calls or the
// slices will not fit together.
Bytes SetPresetCommand::getPayloadData(int offset, int length) { return sliceOf(payloadText(), offset, length); }

// The frame is complete after construction, from the SysEx start 0xF0 to the end 0xF7. BEGIN
// carries the number, END carries nothing more, and other commands carry number, length and text.
// The text goes in as it is, so it must be 7-bit and at most 16383 bytes long for its length to
// fit the pair.
StreamPresetCommand::StreamPresetCommand(CMD command, std::int32_t number, const std::string& text, std::uint16_t model)
    : MidiCommand(command, TGT::PRESET, command == CMD::BEGIN ? IDX::CURRENT : IDX::PENDING)
{
    fidpid = model;
    channel = 0x7F;
    frame = {0xF0,
             0x00,
             0x01,
             0x55,
             static_cast<unsigned char>(model >> 8),
             static_cast<unsigned char>(model & 0xFF),
             0x39,
             0x7F,
             static_cast<unsigned char>(static_cast<int>(command) & 0x7F)};
    frame.push_back(static_cast<unsigned char>(TGT::PRESET));
    if (command == CMD::BEGIN) {
        frame.push_back(static_cast<unsigned char>(IDX::CURRENT));
        pushPair(frame, static_cast<unsigned>(number));
    } else if (command == CMD::END) {
        frame.push_back(static_cast<unsigned char>(IDX::PENDING));
    } else {
        frame.push_back(static_cast<unsigned char>(IDX::PENDING));
        pushPair(frame, static_cast<unsigned>(number));
        pushPair(frame, static_cast<unsigned>(text.size()));
        frame.insert(frame.end(), text.begin(), text.end());
    }
    frame.push_back(0xF7);
}

Bytes StreamPresetCommand::getData() { return frame; }

// ---- buffer size, user, info

SetBufferSizeCommand::SetBufferSizeCommand(std::int32_t size)
    : WholePayloadCommand(CMD::SET, TGT::CONFIG, IDX::CURRENT), size(size)
{
}

// Goes out bare, without the zero lead that other configuration payloads may have.
std::string SetBufferSizeCommand::payloadText() const { return "{\"Max Payload\":" + std::to_string(size) + "}"; }

GetUserCommand::GetUserCommand() : MidiCommand(CMD::GET, TGT::USER, IDX::ALL) {}

GetUserCommand::GetUserCommand(const MidiCommand& received, std::uint32_t deviceFidpid) : MidiCommand(received)
{
    fidpid = static_cast<std::uint16_t>(deviceFidpid);
    json = DCPayload::replyText(payload);
    try {
        values = JSON_Parser::parseConfig(json, deviceFidpid);
    } catch (const std::exception&) {
        // The text stays available in json even when no values could be read from it.
        values.clear();
    }
}

GetInfoCommand::GetInfoCommand(const MidiCommand& received) : MidiCommand(received)
{
    // Converts the whole payload, without the lead handling of DCPayload::replyText().
    json = JSON_Parser::convertMidiToString(payload);
}
