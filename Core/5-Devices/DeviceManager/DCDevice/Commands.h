#pragma once

#include "DeviceManager/MidiComand.h"
#include "Parsers/DCDeviceParameter.h"
#include "Parsers/ExpressionParam.h"
#include "Profiles/ProtocolTraits.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

class Preset;

// The request and reply objects of the JSON-over-SysEx pedals. Requests build
// their payload when the connection frames them, from their own fields and
// the model code the connection stamps into `fidpid`; replies are read once
// from a received frame and are plain data afterwards. Every payload is
// written by one JSON writer: names and words are escaped, no white space.

namespace ConfigEnums {
// Number -> the pedal's word, written as JSON text (its quotes included).
using WordTable = std::map<std::int32_t, std::string>;
extern const WordTable MIDIOutputModeRev;
extern const WordTable ExpressionJackOptionsRev;
extern const WordTable BypassModeRev;
extern const WordTable InputLevelRev;
extern const WordTable Ensamble;
extern const WordTable DrySignalMode;
// Setting name -> its table.
extern const std::map<std::string, const WordTable*> configMapOfMapsRev;
// The word of a setting's number, or empty when there is none.
std::optional<std::string> wordFor(const std::string& name, std::int32_t number);
} // namespace ConfigEnums

namespace DCPayload {
// Family byte 0x13, 0x17 or 0x19.
bool isCompactFamily(unsigned fidpid);
// How the model of an application code is spoken to; the answers of no model
// for a code of none.
const DC::ProtocolTraits& protocolOf(unsigned fidpid);
bool isJQModel(unsigned fidpid);
// "Lag Time" as the compact pedals take it: hundredths with two decimals.
std::string lagTimeText(std::int32_t hundredths);
// True when the whole text is a JSON number (RFC 8259): an optional "-",
// then "0" or a digit 1-9 followed by digits, an optional fraction of "."
// and at least one digit, an optional exponent of "e" or "E", an optional
// sign and at least one digit. No "+" in front, no leading zeros, no blanks.
// A payload text value is written as a number only when this holds.
bool isJsonNumber(std::string_view text);
// The text of a received CONFIG, MISC, USER, PRESET or STATE payload: from the
// fifth byte when the first is not "{", up to the first zero byte.
std::string replyText(const Bytes& payload);
// Every ", , " becomes ", " until none is left.
std::string repairGaps(std::string text);
} // namespace DCPayload

// A command whose payload is written whole for any offset and length.
class WholePayloadCommand : public MidiCommand {
public:
    using MidiCommand::MidiCommand;
    explicit WholePayloadCommand(const MidiCommand& received) : MidiCommand(received) {}
    Bytes getPayloadData(int offset, int length) final;
    // The payload text (config and misc forms may begin with zero bytes).
    virtual std::string payloadText() const = 0;
};

// One live parameter of a single-channel model (SET STATE CURRENT).
class SetParameterMidiCommand : public WholePayloadCommand {
public:
    SetParameterMidiCommand(std::string name, std::int32_t number, DCControlType kind);
    SetParameterMidiCommand(std::string name, std::string word, DCControlType kind);
    std::string payloadText() const override;

    std::string name;
    DCControlType kind;
    std::int32_t number = 0;
    std::string word;
    bool wordGiven = false;
};

// The whole live state of a compact model (SET STATE CURRENT). A model of
// another family has no form for it: framing it fails with
// "Unsupported command format".
class SetCurrentStateCommand : public WholePayloadCommand {
public:
    using Value = std::variant<std::int32_t, std::string>;
    using Entries = std::map<std::string, std::pair<Value, DCControlType>>;
    explicit SetCurrentStateCommand(Entries entries);
    std::string payloadText() const override;

    Entries entries;
};

// Expression-pedal assignments (SET STATE CURRENT); the JQ models take them
// per channel, with both channels' machine types.
class SetExpressionsParametersCommand : public WholePayloadCommand {
public:
    using Assignments = std::map<std::string, ExpressionParam>;
    explicit SetExpressionsParametersCommand(Assignments assignments);
    SetExpressionsParametersCommand(Assignments assignments, std::string type1, std::string type2);
    std::string payloadText() const override;

    Assignments assignments;
    std::string type1;
    std::string type2;
};

// One setting of the configuration (SET CONFIG CURRENT) or, from raw JSON, a
// whole restored configuration. Made from a received frame it is the pedal's
// acknowledgement.
class SetConfigParamCommand : public WholePayloadCommand {
public:
    SetConfigParamCommand(std::string name, std::int32_t number, DCControlType kind);
    SetConfigParamCommand(std::string name, std::string word, DCControlType kind);
    explicit SetConfigParamCommand(std::string rawJson);
    // Throws "Command payload empty" for a frame that is neither an ACK nor carries data.
    explicit SetConfigParamCommand(const MidiCommand& received);
    std::string payloadText() const override;

    std::string name;
    DCControlType kind = DCControlType::NONE;
    std::int32_t number = 0;
    std::string word;
    bool wordGiven = false;
    std::string rawJson;
    bool raw = false;
};

// One miscellaneous setting (SET MISC CURRENT), or its acknowledgement.
class SetMiscParamCommand : public WholePayloadCommand {
public:
    SetMiscParamCommand(std::string name, std::int32_t number, DCControlType kind);
    SetMiscParamCommand(std::string name, std::string word, DCControlType kind);
    explicit SetMiscParamCommand(const MidiCommand& received);
    std::string payloadText() const override;

    std::string name;
    DCControlType kind = DCControlType::NONE;
    std::int32_t number = 0;
    std::string word;
    bool wordGiven = false;
};

// One live parameter of a two-channel JQ model (SET STATE CURRENT). The
// payload always restates the active channel and, when a channel parameter
// is written, both channels' machine types.
class SetParameterJQDeviceMidiCommand : public WholePayloadCommand {
public:
    using Fields = std::map<std::string, std::int32_t>;
    // Fills one array element's fields; the list ends at the first element
    // left empty. Arguments: index, channel prefix, machine type, list name.
    using ElementCollector =
        std::function<void(int, const std::string&, const std::string&, const std::string&, Fields&)>;
    // Fills the members of a grouped parameter. Arguments: channel prefix,
    // machine type, member part of the key, object name.
    using MemberCollector = std::function<void(const std::string&, const std::string&, const std::string&,
                                               const std::string&, std::map<std::string, Fields>&)>;

    SetParameterJQDeviceMidiCommand(std::string dual, std::string type1, std::string type2);
    std::string payloadText() const override;

    void addParam(const std::string& name, const std::string& value);
    void addEffectParam(const std::string& prefix, const std::string& name, const std::string& value);
    void addArrayParam(const std::string& prefix, const std::string& key, const ElementCollector& collector);
    void addObjectParam(const std::string& prefix, const std::string& key, const MemberCollector& collector);

    static std::string getRelativeParamName(const std::string& name, const std::string& type);
    // JSON text of a channel value: a bare integer (optional sign, digits)
    // stays as it is unless quoting is forced; anything else is a string.
    static std::string addQuotesIfNotNumber(const std::string& text, bool forceQuotes);
    std::string createPayloadForArrayParam() const;
    std::string createPayloadForObjectParam() const;

    std::string dual;
    // Each channel's effect: it names the channel's parameters, and goes out
    // as the channel's "TYPE" only while its flag is up.
    std::string type1;
    std::string type2;
    bool sendType1 = true;
    bool sendType2 = true;
    std::string globalName;
    std::string channel1Name;
    std::string channel2Name;
    std::string globalValue;
    std::string channel1Value;
    std::string channel2Value;
    std::string activeChannel;
    std::map<int, Fields> arrayEntries;
    std::map<std::string, Fields> objectEntries;
    // Set once a list or grouped parameter was written: the channel values are ready JSON.
    bool rawChannelValues = false;
};

// The collectors of list and grouped JQ parameters over a copy of the live
// values by name (channel prefix, machine type, blank, name...; lower case).
void collectArrayElement(const std::map<std::string, std::int32_t>& values, int index, const std::string& prefix,
                         const std::string& type, const std::string& listName,
                         SetParameterJQDeviceMidiCommand::Fields& out);
void collectObjectMembers(const std::map<std::string, std::int32_t>& values, const std::string& prefix,
                          const std::string& type, const std::string& name,
                          std::map<std::string, SetParameterJQDeviceMidiCommand::Fields>& out);

// The largest payload the pedal may send in one message (SET CONFIG CURRENT).
class SetBufferSizeCommand : public WholePayloadCommand {
public:
    explicit SetBufferSizeCommand(std::int32_t size);
    std::string payloadText() const override;

    std::int32_t size;
};

// Makes a stored preset the pedal's current one (LOAD PRESET CURRENT, the
// number as the frame's index).
class LoadPresetCommand : public MidiCommand {
public:
    explicit LoadPresetCommand(std::int32_t number);

    std::int32_t number;
};

// Asks the pedal for the preset in one slot (GET PRESET CURRENT, the slot as
// the frame's index). Built from the pedal's answer it carries the slot and
// the preset read from it.
class GetPresetCommand : public MidiCommand {
public:
    explicit GetPresetCommand(int slot);
    // The pedal's preset message; the slot comes from the index pair when the
    // payload has one, else from the preset document's key. A payload that
    // does not parse gives no preset (a damaged preset of a model with a
    // factory body is read with that body under the number its text holds).
    explicit GetPresetCommand(const MidiCommand& reply);

    Bytes getPayloadData(int offset, int length) override;

    // Every decimal digit of the text, in order, as one number; -1 when there
    // is none or the number does not fit 32 bits.
    static std::int32_t extractNumberFromBrokenPreset(const std::string& text);
    // The factory preset body of a model, if it has one.
    static std::optional<std::string> fallbackBody(unsigned fidpid);

    int presetIndex = -1;
    std::shared_ptr<Preset> preset;
    std::string replyText;
};

// Writes one slot (SET PRESET CURRENT, or the audition command 6), the slot as
// the frame's index and an empty length pair.
class SetPresetCommand : public MidiCommand {
public:
    SetPresetCommand(int slot, std::shared_ptr<Preset> preset);
    SetPresetCommand(int slot, std::string json);
    SetPresetCommand(int slot, std::shared_ptr<Preset> preset, bool audition);

    Bytes getPayloadData(int offset, int length) override;

    int slot;
    std::shared_ptr<Preset> preset;
    std::string text;
    bool fromText = false;

private:
    std::string payloadText() const;
};

// One frame of a preset sent as a stream (BEGIN, a chunk in SET or audition
// frames with IDX PENDING, END); the frame is complete when the command is
// made, with channel byte 0x7F.
class StreamPresetCommand : public MidiCommand {
public:
    StreamPresetCommand(CMD command, std::int32_t number, const std::string& text, std::uint16_t fidpid);
    Bytes getData() override;

    Bytes frame;
};

// The live state: the request (GET STATE ALL) and the parsed reply. A reply
// part that does not read stays empty; the values read still count.
class GetStateCommand : public MidiCommand {
public:
    using Values = std::map<std::string, std::int32_t>;
    using Expressions = std::map<std::string, ExpressionParam>;
    using Texts = std::map<std::string, std::string>;

    GetStateCommand();
    GetStateCommand(const MidiCommand& received, std::uint32_t deviceFidpid);

    const Values& getState() const { return state; }
    bool hasExpressions() const { return expressions.has_value(); }
    const Expressions& getExpressions() const;
    bool hasPresetName() const { return presetName.has_value(); }
    const std::string& getPresetName() const;
    bool hasStringsState() const { return stringsState.has_value(); }
    const Texts& getStringsState() const;

    std::string text;
    Values state;
    std::optional<std::string> presetName;
    std::optional<std::int32_t> presetNumber;
    std::optional<Expressions> expressions;
    std::optional<Texts> stringsState;
};

// The configuration: the request (GET CONFIG ALL) and the parsed reply.
class GetConfigCommand : public MidiCommand {
public:
    GetConfigCommand();
    GetConfigCommand(const MidiCommand& received, std::uint32_t deviceFidpid);

    const std::map<std::string, std::int32_t>& getConfig() const { return config; }
    const std::string& getJson() const { return json; }
    // The text of a JQ pedal's "MIDI CHANNEL":"n" member; empty when absent.
    static std::string extractMidiChannel(const std::string& json);

    std::string json;
    std::map<std::string, std::int32_t> config;
};

// The miscellaneous settings: the request (GET MISC ALL) and the parsed reply.
class GetMiscCommand : public MidiCommand {
public:
    GetMiscCommand();
    GetMiscCommand(const MidiCommand& received, std::uint32_t deviceFidpid);

    const std::map<std::string, std::int32_t>& getConfig() const { return values; }
    const std::string& getJson() const { return json; }

    std::string json;
    std::map<std::string, std::int32_t> values;
};

// The user group ("Current Preset" and the like): request and parsed reply.
class GetUserCommand : public MidiCommand {
public:
    GetUserCommand();
    GetUserCommand(const MidiCommand& received, std::uint32_t deviceFidpid);

    std::string json;
    std::map<std::string, std::int32_t> values;
};

// The pedal's info record, kept as text.
class GetInfoCommand : public MidiCommand {
public:
    explicit GetInfoCommand(const MidiCommand& received);

    std::string json;
};

// True for a reply that is present and carries ACK (126); a refusal, a
// status of any other kind and a missing reply are failures.
bool isAcknowledged(const std::shared_ptr<MidiCommand>& reply);

// The document with its first top-level key replaced by the decimal slot,
// written compactly in 7-bit text (letters beyond ASCII as \u escapes); text
// that does not parse as an object comes back unchanged.
std::string withSlotKey(const std::string& json, int slot);
// A JSON text with every letter beyond ASCII written as its \u escape (by
// PayloadWriter); 7-bit text, and text that does not parse or is not UTF-8,
// come back unchanged.
std::string sevenBitJson(const std::string& json);
// True when no byte of the text is 0x80 or more: what a frame may carry.
bool isSevenBitText(std::string_view text);
