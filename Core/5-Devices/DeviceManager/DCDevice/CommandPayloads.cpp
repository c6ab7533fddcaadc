/*
 * Builds the JSON payload text of the commands that set state, expression, configuration and
 * miscellaneous values on a pedal. Constructors only store what the caller gives; the text is made
 * when payloadText() runs, from those members and from fidpid, so fidpid must name the target
 * model by then. Traits looked up through DCPayload decide the wrapping, the form of the values
 * and whether four zero bytes go in front. The command for JQ models is first filled through its
 * add methods, and two free functions at the end gather list and object fields from a flat map of
 * values.
 */
#include "DeviceManager/DCDevice/Commands.h"

#include "Json/PayloadWriter.h"
#include "Utils/StringFormatter.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace ConfigEnums {

// The words in these tables carry their own JSON quotes because writeTableValue() puts them out
// with raw(), which adds none. A word without them would make the payload invalid JSON.
const WordTable MIDIOutputModeRev{{0, "\"off\""},         {1, "\"through\""},     {2, "\"on CC PC other\""},
                                  {3, "\"on CC other\""}, {4, "\"on PC other\""}, {5, "\"on other\""}};
const WordTable ExpressionJackOptionsRev{
    {0, "\"Expression\""}, {1, "\"Favorite\""}, {2, "\"Freeze\""}, {3, "\"Infinite\""}, {4, "\"MIDI\""}};
const WordTable BypassModeRev{{0, "\"True Bypass\""}, {1, "\"Buffered Bypass\""}};
const WordTable InputLevelRev{{0, "\"Instrument\""}, {1, "\"Line\""}};
const WordTable Ensamble{{0, "\"off\""}, {1, "\"mp\""}, {2, "\"forte\""}};
const WordTable DrySignalMode{{0, "\"Digital\""}, {1, "\"Analog\""}, {2, "\"Killdry\""}};

// Names are matched exactly, case included, against the name that also goes out as the JSON key. A
// setting that is not listed here is written as its number.
const std::map<std::string, const WordTable*> configMapOfMapsRev{
    {"TRS MIDI Output Mode", &MIDIOutputModeRev},
    {"Expression Jack Options", &ExpressionJackOptionsRev},
    {"Bypass Mode", &BypassModeRev},
    {"Input Level", &InputLevelRev},
    {"Ensemble", &Ensamble},
    {"Dry Signal Mode", &DrySignalMode},
};

// The result is empty both for a setting without a table and for a number outside its table, so
// callers need one fallback for the two. "Input Level" gives "Line" with its quotes for 1 and
// nothing for 2.
std::optional<std::string> wordFor(const std::string& name, std::int32_t number)
{
    const auto table = configMapOfMapsRev.find(name);
    if (table == configMapOfMapsRev.end())
        return std::nullopt;
    const auto word = table->second->find(number);
    if (word == table->second->end())
        return std::nullopt;
    return word->second;
}

} // namespace ConfigEnums

namespace {

// The count is needed: a string made from a literal of zero bytes would end at the first one and
// be empty. DCPayload::replyText() skips a lead of the same length on the way in.
const std::string kZeros(4, '\0');

// One value by its kind: a boolean as true or false, a choice as its word
// (a JSON string) or its number, a continuous value as its number (or the
// given number text), anything else as 0.
void writeValue(PayloadWriter& out, DCControlType kind, std::int32_t number, const std::string* word,
                const std::string* numberText = nullptr)
{
    switch (kind) {
    case DCControlType::BOOLEAN:
        out.boolean(number != 0);
        return;
    case DCControlType::CHOICE:
        // The pointer is tested, not the text, so an empty word is still written as an empty JSON
        // string and does not fall back to the number.
        if (word)
            out.string(*word);
        else
            out.number(number);
        return;
    case DCControlType::CONTINUOUS:
        // This text goes out without quotes, so it has to pass the JSON number grammar first.
        // Anything else falls back to the plain integer.
        if (numberText && DCPayload::isJsonNumber(*numberText))
            out.raw(*numberText);
        else
            out.number(number);
        return;
    // Callers have already written the key, so a value must follow even for a kind not handled
    // above.
    default:
        out.number(0);
        return;
    }
}

// The table rule of the models without settings tables: a choice given as a
// number is written as the setting's word; without a word, as the number.
void writeTableValue(PayloadWriter& out, const std::string& name, DCControlType kind, std::int32_t number,
                     const std::string* word)
{
    // A given word skips the table and becomes a JSON string in writeValue(). As a number, "Bypass
    // Mode" 1 goes out as "Buffered Bypass", while 7 has no entry and goes out as 7.
    if (kind == DCControlType::CHOICE && !word) {
        if (const auto text = ConfigEnums::wordFor(name, number)) {
            out.raw(*text);
            return;
        }
    }
    writeValue(out, kind, number, word);
}

void writeExpression(PayloadWriter& out, const std::string& knob, std::int32_t heel, std::int32_t toe)
{
    out.startObject().key("knob").string(knob).key("heel").number(heel).key("toe").number(toe).endObject();
}

std::string upper(std::string text)
{
    uppercase(&text);
    return text;
}

std::string lower(std::string text)
{
    lowercase(&text);
    return text;
}

std::string writeFields(const SetParameterJQDeviceMidiCommand::Fields& fields)
{
    PayloadWriter out;
    out.startObject();
    for (const auto& [key, value] : fields)
        out.key(key).number(value);
    out.endObject();
    return out.text();
}

} // namespace

// ---- one state parameter

SetParameterMidiCommand::SetParameterMidiCommand(std::string name, std::int32_t number, DCControlType kind)
    : WholePayloadCommand(CMD::SET, TGT::STATE, IDX::CURRENT), name(std::move(name)), kind(kind), number(number)
{
}

// wordGiven records that this constructor ran, so payloadText() need not guess from an empty word
// whether a number was meant.
SetParameterMidiCommand::SetParameterMidiCommand(std::string name, std::string word, DCControlType kind)
    : WholePayloadCommand(CMD::SET, TGT::STATE, IDX::CURRENT), name(std::move(name)), kind(kind), word(std::move(word)),
      wordGiven(true)
{
}

// Compact models take the parameter inside a "state" object, others at the top level. "Lag Time"
// as a continuous 125 gives {"state":{"Lag Time":1.25}} for a compact model and {"Lag Time":125}
// for another.
std::string SetParameterMidiCommand::payloadText() const
{
    const bool compact = DCPayload::isCompactFamily(fidpid);
    const std::string lag = DCPayload::lagTimeText(number);
    const bool lagForm = compact && name == "Lag Time" && kind == DCControlType::CONTINUOUS;
    PayloadWriter out;
    out.startObject();
    if (compact)
        out.key("state").startObject();
    out.key(name);
    writeValue(out, kind, number, wordGiven ? &word : nullptr, lagForm ? &lag : nullptr);
    if (compact)
        out.endObject();
    out.endObject();
    return out.text();
}

// ---- whole live state

SetCurrentStateCommand::SetCurrentStateCommand(Entries entries)
    : WholePayloadCommand(CMD::SET, TGT::STATE, IDX::CURRENT), entries(std::move(entries))
{
}

std::string SetCurrentStateCommand::payloadText() const
{
    // A whole state can be written in the compact form only. Other models end in an exception, so
    // callers must choose the model before asking for the text.
    if (!DCPayload::isCompactFamily(fidpid))
        throw std::runtime_error("Unsupported command format");
    PayloadWriter out;
    out.startObject().key("state").startObject();
    for (const auto& [name, entry] : entries) {
        const auto& [value, kind] = entry;
        const auto* number = std::get_if<std::int32_t>(&value);
        const auto* word = std::get_if<std::string>(&value);
        // An entry's value may not fit its kind. For the three named kinds the key is written only
        // together with a fitting value, so a mismatch drops the entry instead of leaving a key
        // without a value. A choice held as a number is therefore skipped, not translated to a
        // word.
        switch (kind) {
        case DCControlType::BOOLEAN:
            if (number)
                out.key(name).boolean(*number != 0);
            break;
        case DCControlType::CHOICE:
            if (word)
                out.key(name).string(*word);
            break;
        case DCControlType::CONTINUOUS:
            if (number) {
                const std::string lag = DCPayload::lagTimeText(*number);
                out.key(name);
                // Just "Lag Time" gets the decimal text, so 50 goes out as 0.50; other continuous
                // values pass null and stay integers.
                writeValue(out, kind, *number, nullptr, name == "Lag Time" ? &lag : nullptr);
            }
            break;
        default:
            out.key(name).number(0);
            break;
        }
    }
    out.endObject().endObject();
    return out.text();
}

// ---- expression assignments

SetExpressionsParametersCommand::SetExpressionsParametersCommand(Assignments assignments)
    : WholePayloadCommand(CMD::SET, TGT::STATE, IDX::CURRENT), assignments(std::move(assignments))
{
}

// The two types are read for JQ models only; the other form of the payload has no place for them.
SetExpressionsParametersCommand::SetExpressionsParametersCommand(Assignments assignments, std::string type1,
                                                                 std::string type2)
    : WholePayloadCommand(CMD::SET, TGT::STATE, IDX::CURRENT), assignments(std::move(assignments)),
      type1(std::move(type1)), type2(std::move(type2))
{
}

std::string SetExpressionsParametersCommand::payloadText() const
{
    PayloadWriter out;
    out.startObject();
    if (DCPayload::isJQModel(fidpid)) {
        out.key("state").startObject().key("channel").startArray();
        // Both channels are written, [1] first, even when no assignment carries the prefix, so a
        // channel keeps its position in the array. Keys with neither prefix are left out.
        for (const auto& [prefix, type] : {std::pair{"[1]", &type1}, std::pair{"[2]", &type2}}) {
            out.startObject().key("TYPE").string(*type).key("expression").startArray();
            // A match proves that the key has at least three characters, which keeps substr(3) in
            // range. "[1]Mix" with heel 0 and toe 100 becomes {"knob":"Mix","heel":0,"toe":100} in
            // the first channel.
            for (const auto& [key, assignment] : assignments)
                if (key.compare(0, 3, prefix) == 0)
                    writeExpression(out, key.substr(3), assignment.heel, assignment.toe);
            out.endArray().endObject();
        }
        out.endArray().endObject();
    } else {
        const bool inState = DCPayload::protocolOf(fidpid).expressionsInState;
        if (inState)
            out.key("state").startObject();
        out.key("expression").startArray();
        for (const auto& [key, assignment] : assignments) {
            // If every assignment is disabled, the array still goes out, empty.
            if (!assignment.enabled)
                continue;
            // Inside "state" negative ends are raised to 0, so heel -1 and toe 80 go out as 0 and
            // 80. The top-level list carries the stored numbers unchanged.
            if (inState)
                writeExpression(out, key, std::max(assignment.heel, 0), std::max(assignment.toe, 0));
            else
                writeExpression(out, key, assignment.heel, assignment.toe);
        }
        out.endArray();
        if (inState)
            out.endObject();
    }
    out.endObject();
    return out.text();
}

// ---- configuration and miscellaneous settings

SetConfigParamCommand::SetConfigParamCommand(std::string name, std::int32_t number, DCControlType kind)
    : WholePayloadCommand(CMD::SET, TGT::CONFIG, IDX::CURRENT), name(std::move(name)), kind(kind), number(number)
{
}

SetConfigParamCommand::SetConfigParamCommand(std::string name, std::string word, DCControlType kind)
    : WholePayloadCommand(CMD::SET, TGT::CONFIG, IDX::CURRENT), name(std::move(name)), kind(kind),
      word(std::move(word)), wordGiven(true)
{
}

// With raw set, payloadText() returns before it reaches name, kind or number, so this constructor
// leaves them alone.
SetConfigParamCommand::SetConfigParamCommand(std::string rawJson)
    : WholePayloadCommand(CMD::SET, TGT::CONFIG, IDX::CURRENT), rawJson(std::move(rawJson)), raw(true)
{
}

// The base copies the received message first, so cmd and payload below are the message's own. An
// acknowledgement may come without a payload; any other empty message throws, and no object is
// made.
SetConfigParamCommand::SetConfigParamCommand(const MidiCommand& received) : WholePayloadCommand(received)
{
    if (cmd != CMD::ACK && payload.empty())
        throw std::runtime_error("Command payload empty");
}

std::string SetConfigParamCommand::payloadText() const
{
    if (raw) {
        // The given JSON as 7-bit text, however it was made.
        const std::string json = sevenBitJson(rawJson);
        const auto& protocol = DCPayload::protocolOf(fidpid);
        // This trait is tested first and so wins over bareSettingsPayload. {"A":1} goes out as
        // {"config":{"A":1}}, or as it stands, or behind the four zero bytes.
        if (protocol.wrapsRawConfig) {
            PayloadWriter out;
            out.startObject().key("config").raw(json).endObject();
            return out.text();
        }
        if (protocol.bareSettingsPayload)
            return json;
        return kZeros + json;
    }
    const auto& protocol = DCPayload::protocolOf(fidpid);
    PayloadWriter out;
    out.startObject().key(name);
    const std::string* given = wordGiven ? &word : nullptr;
    // Either trait keeps a numbered choice as a number instead of looking up its word. Only
    // bareSettingsPayload also drops the zero lead, so a model with keepsSettingsWords alone still
    // gets it.
    if (protocol.bareSettingsPayload || protocol.keepsSettingsWords)
        writeValue(out, kind, number, given);
    else
        writeTableValue(out, name, kind, number, given);
    out.endObject();
    return protocol.bareSettingsPayload ? out.text() : kZeros + out.text();
}

SetMiscParamCommand::SetMiscParamCommand(std::string name, std::int32_t number, DCControlType kind)
    : WholePayloadCommand(CMD::SET, TGT::MISC, IDX::CURRENT), name(std::move(name)), kind(kind), number(number)
{
}

SetMiscParamCommand::SetMiscParamCommand(std::string name, std::string word, DCControlType kind)
    : WholePayloadCommand(CMD::SET, TGT::MISC, IDX::CURRENT), name(std::move(name)), kind(kind), word(std::move(word)),
      wordGiven(true)
{
}

// Follows the same rule as a received configuration command: without a payload, only an
// acknowledgement is accepted.
SetMiscParamCommand::SetMiscParamCommand(const MidiCommand& received) : WholePayloadCommand(received)
{
    if (cmd != CMD::ACK && payload.empty())
        throw std::runtime_error("Command payload empty");
}

std::string SetMiscParamCommand::payloadText() const
{
    PayloadWriter out;
    out.startObject().key(name);
    const std::string* given = wordGiven ? &word : nullptr;
    // One trait settles both the value form and the lead here. keepsSettingsWords is not
    // consulted, so unlike in SetConfigParamCommand it does not stop a numbered choice from
    // becoming a word.
    const bool bare = DCPayload::protocolOf(fidpid).bareSettingsPayload;
    if (bare)
        writeValue(out, kind, number, given);
    else
        writeTableValue(out, name, kind, number, given);
    out.endObject();
    return bare ? out.text() : kZeros + out.text();
}

// ---- one parameter of a JQ model

SetParameterJQDeviceMidiCommand::SetParameterJQDeviceMidiCommand(std::string dual, std::string type1, std::string type2)
    : WholePayloadCommand(CMD::SET, TGT::STATE, IDX::CURRENT), dual(std::move(dual)), type1(std::move(type1)),
      type2(std::move(type2))
{
}

std::string SetParameterJQDeviceMidiCommand::getRelativeParamName(const std::string& name, const std::string& type)
{
    // An empty type would match every name and cost it its first character, so it is ruled out
    // first. The size test keeps the substr() below in range. With type "DELAY", "DELAY TIME"
    // becomes "TIME", while "DELAY" itself and "IMPULSE" stay whole.
    if (type.empty() || name == type || name == "IMPULSE" || name.compare(0, type.size(), type) != 0 ||
        name.size() <= type.size())
        return name;
    return name.substr(type.size() + 1);
}

// Makes a value ready for raw(): 12.5 stays bare and fast gains quotes. With forceQuotes even 12
// becomes a JSON string.
std::string SetParameterJQDeviceMidiCommand::addQuotesIfNotNumber(const std::string& text, bool forceQuotes)
{
    if (!forceQuotes && DCPayload::isJsonNumber(text))
        return text;
    PayloadWriter out;
    out.string(text);
    return out.text();
}

void SetParameterJQDeviceMidiCommand::addParam(const std::string& name, const std::string& value)
{
    // Other names are ignored without an error.
    if (name == "active channel")
        activeChannel = value;
}

// A later call for the same prefix replaces the earlier one, so a command holds at most one
// parameter for each channel and one global. A global name is kept whole, since no type belongs to
// it.
void SetParameterJQDeviceMidiCommand::addEffectParam(const std::string& prefix, const std::string& name,
                                                     const std::string& value)
{
    if (prefix == "[1]") {
        channel1Name = getRelativeParamName(name, type1);
        channel1Value = value;
    } else if (prefix == "[2]") {
        channel2Name = getRelativeParamName(name, type2);
        channel2Value = value;
    } else {
        globalName = name;
        globalValue = value;
    }
}

// The key names one element, but the whole list is collected and sent, which is why the parsed
// index is ignored. A key that does not parse leaves the command as it was.
void SetParameterJQDeviceMidiCommand::addArrayParam(const std::string& prefix, const std::string& key,
                                                    const ElementCollector& collector)
{
    std::string listName, leaf;
    int ignored = 0;
    if (!parseArrayParamKey(key, listName, ignored, leaf))
        return;
    arrayEntries.clear();
    const bool first = prefix == "[1]";
    const std::string& type = first ? type1 : type2;
    // The first index without fields ends the list. Elements behind a gap are therefore not
    // reached, and a collector has to leave the fields empty at some index for the loop to finish.
    // Without a collector the value is [].
    for (int i = 0;; ++i) {
        Fields fields;
        if (collector)
            collector(i, prefix, type, listName, fields);
        if (fields.empty())
            break;
        arrayEntries[i] = std::move(fields);
    }
    (first ? channel1Name : channel2Name) = listName;
    (first ? channel1Value : channel2Value) = createPayloadForArrayParam();
    // The value is finished JSON, and quoting it would turn the list into one string. The flag is
    // needed besides arrayEntries, because an empty list leaves that container empty while its []
    // must still go out raw.
    rawChannelValues = true;
}

void SetParameterJQDeviceMidiCommand::addObjectParam(const std::string& prefix, const std::string& key,
                                                     const MemberCollector& collector)
{
    std::string objectName, member, leaf;
    if (!parseObjectParamKey(key, objectName, member, leaf))
        return;
    objectEntries.clear();
    const bool first = prefix == "[1]";
    // The collector fills all the entries at once, unlike the one for lists, which is called index
    // by index. Clearing before it keeps members of an earlier call out; without a collector the
    // value is {}.
    if (collector)
        collector(prefix, first ? type1 : type2, member, objectName, objectEntries);
    (first ? channel1Name : channel2Name) = objectName;
    (first ? channel1Value : channel2Value) = createPayloadForObjectParam();
    rawChannelValues = true;
}

std::string SetParameterJQDeviceMidiCommand::createPayloadForArrayParam() const
{
    std::string text = "[";
    for (auto it = arrayEntries.begin(); it != arrayEntries.end(); ++it) {
        if (it != arrayEntries.begin())
            text += ",";
        text += writeFields(it->second);
    }
    return text + "]";
}

// The writer is used just for the quoted names and the inner objects, and the rest is joined by
// hand to keep the spacing. A member LOW with GAIN 3 gives {"LOW": {"GAIN":3}}.
std::string SetParameterJQDeviceMidiCommand::createPayloadForObjectParam() const
{
    std::string text = "{";
    for (auto it = objectEntries.begin(); it != objectEntries.end(); ++it) {
        if (it != objectEntries.begin())
            text += ",";
        PayloadWriter name;
        name.string(it->first);
        // The pedal's own form: one blank after each object's colon.
        text += name.text() + ": " + writeFields(it->second);
    }
    return text + "}";
}

std::string SetParameterJQDeviceMidiCommand::payloadText() const
{
    const bool rawValues = rawChannelValues || !arrayEntries.empty() || !objectEntries.empty();
    auto valueText = [&](const std::string& value, const std::string& type) {
        // An empty value would leave the key with nothing after it, so it becomes an empty JSON
        // string, in raw mode too.
        if (value.empty())
            return std::string("\"\"");
        // For the type RUBRIX a numeric value is quoted as well: 3 goes out as "3", where another
        // type would get the number 3.
        return rawValues ? value : addQuotesIfNotNumber(value, type == "RUBRIX");
    };
    PayloadWriter out;
    out.startObject().key("state").startObject();
    // This key is present in each payload; when no value was added, channel 1 is sent.
    out.key("active channel");
    if (activeChannel.empty())
        out.number(1);
    else if (DCPayload::isJsonNumber(activeChannel))
        out.raw(activeChannel);
    else
        out.string(activeChannel);
    if (!dual.empty())
        out.key("DUAL").string(dual);
    if (!globalName.empty())
        out.key(globalName).string(globalValue);
    // A channel's value goes with its effect where that is known, and on its
    // own where it is not; a channel with neither stays an empty object.
    if ((!type1.empty() && sendType1) || (!type2.empty() && sendType2) || !channel1Name.empty() ||
        !channel2Name.empty()) {
        out.key("channel").startArray();
        // Once one channel has something to say, both get an element, so that position tells them
        // apart. The loop compares addresses rather than texts, because both channels may hold the
        // same type.
        for (const auto* channel : {&type1, &type2}) {
            const bool first = channel == &type1;
            const std::string& name = first ? channel1Name : channel2Name;
            out.startObject();
            if (!channel->empty() && (first ? sendType1 : sendType2))
                out.key("TYPE").string(*channel);
            if (!name.empty())
                out.key(name).raw(valueText(first ? channel1Value : channel2Value, *channel));
            out.endObject();
        }
        out.endArray();
    }
    out.endObject().endObject();
    return out.text();
}

// Picks the entries whose name starts, in any case, with the prefix and the element's key; what
// follows the key becomes the field name in capitals. When nothing matches, out is left untouched,
// and empty fields are what addArrayParam() stops at.
void collectArrayElement(const std::map<std::string, std::int32_t>& values, int index, const std::string& prefix,
                         const std::string& type, const std::string& listName,
                         SetParameterJQDeviceMidiCommand::Fields& out)
{
    std::string absolute;
    createAbsoluteParamName(type, listName, absolute);
    const std::string key = lower(prefix + makeArrayParamKey(absolute, index, ""));
    // The length test leaves out a name that equals the key, as it would give an empty field name.
    for (const auto& [name, value] : values)
        if (name.size() > key.size() && lower(name).compare(0, key.size(), key) == 0)
            out[upper(name.substr(key.size()))] = value;
}

void collectObjectMembers(const std::map<std::string, std::int32_t>& values, const std::string& prefix,
                          const std::string& type, const std::string& name,
                          std::map<std::string, SetParameterJQDeviceMidiCommand::Fields>& out)
{
    std::string absolute;
    createAbsoluteParamName(type, name, absolute);
    const std::string key = lower(prefix + makeObjectParamKey(absolute, "", ""));
    for (const auto& [entry, value] : values) {
        if (entry.size() <= key.size() || lower(entry).compare(0, key.size(), key) != 0)
            continue;
        const std::string rest = entry.substr(key.size());
        // The rest is split at its first point: "low.gain" is stored as out["LOW"]["GAIN"], and a
        // further point would stay in the field name. A rest without a point names no field and is
        // skipped.
        const auto point = rest.find('.');
        if (point == std::string::npos)
            continue;
        out[upper(rest.substr(0, point))][upper(rest.substr(point + 1))] = value;
    }
}
