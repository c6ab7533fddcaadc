/*
 * Turns the pedal's answers about live state, configuration and miscellaneous settings into typed
 * values. Each receiving constructor copies the frame, takes the text out of its payload and hands
 * that to JSON_Parser inside readPart, so one unreadable part does not cost the others. For the
 * live state, a part that stayed empty shows up later, when its getter throws.
 */
#include "DeviceManager/DCDevice/Commands.h"

#include "Registry/DeviceType.h"
#include "Parsers/JSON_Parser.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

bool isJQ(std::uint32_t fidpid) { return DC::DeviceTypes::isJQDevice(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid)); }

// Runs one reading step; a step that fails leaves its part empty.
template <class Step>
void readPart(Step&& step)
{
    // Swallows only exceptions derived from std::exception. The steps assign after their parser
    // has returned, so a throwing parser leaves the target as it was.
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace

// ---- live state

GetStateCommand::GetStateCommand() : MidiCommand(CMD::GET, TGT::STATE, IDX::ALL) {}

GetStateCommand::GetStateCommand(const MidiCommand& received, std::uint32_t deviceFidpid) : MidiCommand(received)
{
    fidpid = static_cast<std::uint16_t>(deviceFidpid);
    // The text must be final before the steps below, which all parse this one copy.
    text = DCPayload::repairGaps(DCPayload::replyText(payload));
    readPart([&] { state = JSON_Parser::currentState(text, deviceFidpid); });
    if (isJQ(deviceFidpid)) {
        ParameterTexts texts;
        readPart([&] { texts = JSON_Parser::currentStateJQ(text); });
        // If reading the texts failed, the map is empty, both lookups miss and the name stays
        // unset. A number text without leading digits becomes 0.
        if (const auto name = texts.find("preset name"); name != texts.end())
            presetName = name->second;
        if (const auto number = texts.find("preset number"); number != texts.end())
            presetNumber = static_cast<std::int32_t>(std::strtol(number->second.c_str(), nullptr, 10));
        readPart([&] { expressions = JSON_Parser::parseExpressionParameters(text); });
        readPart([&] {
            stringsState = JSON_Parser::parseStateStringsV3(text, DC::DeviceTypes::DeviceTypeFromFidpid(deviceFidpid));
        });
    } else {
        readPart([&] { expressions = JSON_Parser::parseExpressionParametersFromState(text); });
    }
}

// Throws both for a device that lacks the part and for a reply whose part could not be parsed; the
// message does not tell the two apart. The other two getters work alike.
const GetStateCommand::Expressions& GetStateCommand::getExpressions() const
{
    if (!expressions)
        throw std::runtime_error("Expression parameters not available for this device");
    return *expressions;
}

const std::string& GetStateCommand::getPresetName() const
{
    if (!presetName)
        throw std::runtime_error("Preset name not available for this device");
    return *presetName;
}

const GetStateCommand::Texts& GetStateCommand::getStringsState() const
{
    if (!stringsState)
        throw std::runtime_error("Strings state not available for this device");
    return *stringsState;
}

// ---- configuration

GetConfigCommand::GetConfigCommand() : MidiCommand(CMD::GET, TGT::CONFIG, IDX::ALL) {}

GetConfigCommand::GetConfigCommand(const MidiCommand& received, std::uint32_t deviceFidpid) : MidiCommand(received)
{
    fidpid = static_cast<std::uint16_t>(deviceFidpid);
    json = DCPayload::replyText(payload);
    readPart([&] { config = JSON_Parser::parseConfig(json, deviceFidpid); });
    // Runs outside readPart, so the entry is set even when parseConfig failed. A missing channel
    // gives an empty text, which strtol turns into 0.
    if (isJQ(deviceFidpid))
        config["MIDI Channel"] = static_cast<std::int32_t>(std::strtol(extractMidiChannel(json).c_str(), nullptr, 10));
}

// A plain text search: "MIDI CHANNEL":"5" yields 5. A space after the colon or an unquoted number
// does not match and yields an empty text.
std::string GetConfigCommand::extractMidiChannel(const std::string& json)
{
    constexpr std::string_view key = "\"MIDI CHANNEL\":\"";
    const auto at = json.find(key);
    if (at == std::string::npos)
        return {};
    const auto from = at + key.size();
    const auto end = json.find('"', from);
    if (end == std::string::npos)
        return {};
    return json.substr(from, end - from);
}

// ---- miscellaneous settings

GetMiscCommand::GetMiscCommand() : MidiCommand(CMD::GET, TGT::MISC, IDX::ALL) {}

GetMiscCommand::GetMiscCommand(const MidiCommand& received, std::uint32_t deviceFidpid) : MidiCommand(received)
{
    fidpid = static_cast<std::uint16_t>(deviceFidpid);
    json = DCPayload::replyText(payload);
    readPart([&] { values = JSON_Parser::parseConfig(json, deviceFidpid); });
}
