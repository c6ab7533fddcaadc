// Parameter writes of the JSON-protocol pedals: live parameters, settings,
// expression assignments, P1/P2 assignments and impulse responses, and the
// INFINITE button the pedal reports back.

#include "DeviceManager/DCDevice/Commands.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "ParameterTables/CendralJQStates.h"
#include "Parsers/JSON_Parser.h"
#include "Models/PedalPreset.h"
#include "Models/PresetOperations.h"
#include "Utils/DroppedException.h"
#include "Utils/StringFormatter.h"

#include <algorithm>
#include <cctype>

namespace DC {

namespace {

// Turns a changed value into a message for the pedal and sends it over the current connection.
// Live parameters and impulse paths are sent without waiting for an answer, while expression and
// P1/P2 assignments go through exchange and update local state further only once the pedal
// acknowledges. The builders read the live name map of mCurrentState to find the effect of each
// channel, so that state has to be up to date before a write starts. Nothing is sent without a
// connection whose state is 0.
constexpr auto kExpressionWait = std::chrono::milliseconds(400);
// The longest time an exchange may take before its result counts as not in time: this one for
// P1/P2 assignments, the one above for expression assignments. The caller is held up for as long.
constexpr auto kAssignmentWait = std::chrono::milliseconds(1000);

// A parameter name cut at its channel mark: "[2]TIME" becomes "[2]" and "TIME", while "MS/BPM"
// keeps an empty prefix. Prefix plus bare gives the full name back.
struct SplitName {
    std::string prefix; // "[1]", "[2]" or empty
    std::string bare;
};

// The control change a model's write of a parameter becomes; none when it goes as a message.
const ControlChangeWrite* controlChangeOf(std::uint32_t model, const std::string& name)
{
    // The match is exact, prefix and case included. The returned pointer refers to an entry of the
    // protocol's own list, so the caller must not delete it.
    for (const auto& change : DCPayload::protocolOf(model).controlChangeWrites)
        if (change.parameter == name)
            return &change;
    return nullptr;
}

SplitName splitName(const std::string& name)
{
    // The size test comes first, so names shorter than a mark fall through whole. Other bracketed
    // starts, such as "[3]", are not treated as channels.
    if (name.size() >= 3 && (name.compare(0, 3, "[1]") == 0 || name.compare(0, 3, "[2]") == 0))
        return {name.substr(0, 3), name.substr(3)};
    return {"", name};
}

StatesReverseMap reverseMapperOf(DeviceType type)
{
    // Stays empty when the mapper adds nothing for this type. setParameterHardware takes an empty
    // map to mean that values go as plain numbers.
    StatesReverseMap words;
    getReverseMapperForPedal(type, words);
    return words;
}

// An empty result has two causes: the name has no word table, or its table lacks this value.
// Callers that must tell them apart check words.count(name) as well.
std::optional<std::string> wordOf(const StatesReverseMap& words, const std::string& name, std::int32_t value)
{
    const auto table = words.find(name);
    if (table == words.end())
        return std::nullopt;
    const auto word = table->second.find(value);
    if (word == table->second.end())
        return std::nullopt;
    return word->second;
}

} // namespace

// Gives the word for the value the live state holds now, not for a value passed in. The word table
// is looked up by the bare name and the value by prefix plus name. A missing table, value or word
// all give an empty string.
std::string DCDevice::valueGetter(const std::string& name, const std::string& prefix, const StatesReverseMap& words,
                                  const Values& values)
{
    const auto table = words.find(name);
    if (table == words.end())
        return {};
    // The live values are kept by name: the key is matched without regard to case.
    const std::string key = lowered(prefix + name);
    // The direct lookup with the lowered key is the quick way; the scan over all entries runs only
    // when the map spells the name with capitals.
    auto value = values.find(key);
    if (value == values.end())
        value =
            std::find_if(values.begin(), values.end(), [&](const auto& entry) { return lowered(entry.first) == key; });
    if (value == values.end())
        return {};
    const auto word = table->second.find(value->second);
    return word == table->second.end() ? std::string() : word->second;
}

// Takes a null write as nothing to send, so builders may return null for a value they cannot
// express. True means the message was handed to the connection, not that the pedal accepted it.
bool DCDevice::sendWrite(const std::shared_ptr<PortTask>& write)
{
    const auto midi = connection();
    if (!write || !midi || midi->getState() != 0)
        return false;
    midi->send(write);
    return true;
}

// Offers the value to runInterfaceFunction first, under the full name and then without the channel
// mark, and stops if either call takes it. Otherwise the parameter's target decides which kind of
// message is built. Standard exceptions are logged here and do not reach the caller.
void DCDevice::setParameterHardware(const std::string& name, int value)
{
    try {
        if (runInterfaceFunction(name, value))
            return;
        const auto split = splitName(name);
        if (!split.prefix.empty() && runInterfaceFunction(split.bare, value))
            return;
        if (!mCurrentState)
            return;
        const auto type = mCurrentState->parameterType(name);
        const auto target = mCurrentState->parameterTarget(name);
        if (!type || !target)
            return;
        recheckWriteAvailability();

        // Read once, so that the control change lookup and the JQ test below judge the same model.
        const std::uint32_t model = mFidpid.load();
        const auto words = reverseMapperOf(mDeviceType.load());
        const auto kind = type->controlType;
        std::shared_ptr<PortTask> write;
        // With word tables, a parameter that has one is sent as a word and the rest as numbers.
        // Without any tables, each value goes as a number.
        if (!words.empty()) {
            const bool enumerated = words.count(name) != 0;
            const auto word = wordOf(words, name, value);
            switch (*target) {
            case DCParamTarget::STATE:
                // Of the targets here, only STATE marks a change: settings and MISC values leave
                // the mark alone.
                markChanged(true);
                // The order matters: a control change entry wins over the JQ message, and the JQ
                // message over the plain ones. With PlusOne a value of 0 is sent as 1; otherwise
                // the low seven bits go, so 127 stays 127.
                if (const auto* change = controlChangeOf(model, name))
                    write = std::make_shared<MidiCC>(
                        change->controller,
                        change->value == ControlChangeWrite::Value::PlusOne ? value + 1 : value & 0x7F);
                else if (DCPayload::isJQModel(model))
                    write = createSetParameterJQMidiCommand(name, value);
                else if (enumerated) {
                    // The parameter takes words only, so a value outside its table is dropped
                    // rather than sent as a number.
                    if (!word)
                        return;
                    write = std::make_shared<SetParameterMidiCommand>(name, *word, kind);
                } else
                    write = std::make_shared<SetParameterMidiCommand>(name, value, kind);
                break;
            case DCParamTarget::CONFIG:
                if (enumerated) {
                    if (!word)
                        return;
                    write = std::make_shared<SetConfigParamCommand>(name, *word, kind);
                } else if (name == "MIDI Channel")
                    // The pedal counts channels from 1.
                    write = std::make_shared<SetConfigParamCommand>(name, value + 1, kind);
                else
                    write = std::make_shared<SetConfigParamCommand>(name, value, kind);
                break;
            case DCParamTarget::MISC:
                if (enumerated) {
                    if (!word)
                        return;
                    write = std::make_shared<SetMiscParamCommand>(name, *word, kind);
                } else
                    write = std::make_shared<SetMiscParamCommand>(name, value, kind);
                break;
            default:
                return;
            }
        } else if (*target == DCParamTarget::STATE) {
            write = std::make_shared<SetParameterMidiCommand>(name, value, kind);
        } else if (*target == DCParamTarget::CONFIG) {
            write = std::make_shared<SetConfigParamCommand>(name, value, kind);
        }
        // Ends here for a null write or an unusable connection, so the active control moves only
        // to a parameter whose message was really handed over.
        if (!sendWrite(write))
            return;
        setActiveControl(name);
        recheckWriteAvailability();
    } catch (const std::exception&) {
        logDroppedException("DCDevice::setParameterHardware");
    }
}

// Builds the JSON write for a JQ model. For parameters with a word table, and for array and object
// members, the content comes from the live state and not from the value argument, so the caller
// must have stored the new value there first. Null means the value has no word.
std::shared_ptr<SetParameterJQDeviceMidiCommand> DCDevice::createSetParameterJQMidiCommand(const std::string& name,
                                                                                           std::int32_t value)
{
    const auto words = reverseMapperOf(mDeviceType.load());
    const auto split = splitName(name);
    // One snapshot serves the whole command, so effect words and values belong together. Without a
    // live state it is empty and each lookup gives an empty string.
    const Values values = mCurrentState ? mCurrentState->getCurrentStateNameMap() : Values{};
    // A parameter of one channel is written with that channel's effect only:
    // the other channel goes as an empty object, so that the write cannot
    // change an effect the user did not touch. Even the channel's own effect
    // goes only when the pedal's last report named it in a word the engine
    // knows (before that the live state holds a default): otherwise the value
    // goes alone. A change of the effect itself always carries the chosen one.
    const auto type1 = [&] {
        // Only the opposite channel's mark empties this word. A name without a mark keeps the
        // words of both channels.
        return split.prefix == "[2]" ? std::string() : valueGetter("TYPE", "[1]", words, values);
    };
    const auto type2 = [&] {
        return split.prefix == "[1]" ? std::string() : valueGetter("TYPE", "[2]", words, values);
    };
    const auto gate = [this](const std::shared_ptr<SetParameterJQDeviceMidiCommand>& command) {
        command->sendType1 = mChannelTypeReported[0].load();
        command->sendType2 = mChannelTypeReported[1].load();
        return command;
    };

    if (words.count(split.bare) != 0) {
        if (!wordOf(words, split.bare, value))
            return nullptr;
        // DUAL belongs to neither channel, so its word goes alone, with both effect words left
        // empty.
        if (split.bare == "DUAL")
            return std::make_shared<SetParameterJQDeviceMidiCommand>(valueGetter("DUAL", "", words, values), "", "");
        const std::string t1 = type1();
        const std::string t2 = type2();
        // Returned without the gate: here the effect word is the change itself. For "[1]TYPE" the
        // first word is the one now live and the second is empty.
        if (split.bare == "TYPE")
            return std::make_shared<SetParameterJQDeviceMidiCommand>("", t1, t2);
        auto command = split.prefix.empty() ? std::make_shared<SetParameterJQDeviceMidiCommand>("", "", "")
                                            : gate(std::make_shared<SetParameterJQDeviceMidiCommand>("", t1, t2));
        // The word the live state now holds.
        command->addEffectParam(split.prefix, split.bare, valueGetter(split.bare, split.prefix, words, values));
        return command;
    }

    const std::string t1 = type1();
    const std::string t2 = type2();
    auto command = gate(std::make_shared<SetParameterJQDeviceMidiCommand>("", t1, t2));
    if (split.bare == "active channel") {
        command->addParam(split.bare, std::to_string(value));
    } else if (isArrayLeafParam(split.bare)) {
        // The lambda holds its own copy of the values, so it does not depend on this function's
        // local map still existing when the command calls it.
        command->addArrayParam(split.prefix, split.bare,
                               [values](int index, const std::string& prefix, const std::string& type,
                                        const std::string& list, SetParameterJQDeviceMidiCommand::Fields& out) {
                                   collectArrayElement(values, index, prefix, type, list, out);
                               });
    } else if (isObjectLeafParam(split.bare)) {
        command->addObjectParam(split.prefix, split.bare,
                                [values](const std::string& prefix, const std::string& type, const std::string&,
                                         const std::string& object,
                                         std::map<std::string, SetParameterJQDeviceMidiCommand::Fields>& out) {
                                    collectObjectMembers(values, prefix, type, object, out);
                                });
    } else {
        command->addEffectParam(split.prefix, split.bare, std::to_string(value));
    }
    return command;
}

// Sends all expression assignments in one command and waits for the answer. JQ models also get the
// current effect word of each channel; other models get the assignments alone.
void DCDevice::setExpressionParameterHardware(const Expressions& assignments, bool)
{
    const auto midi = connection();
    if (!midi || midi->getState() != 0)
        return;
    std::shared_ptr<SetExpressionsParametersCommand> command;
    if (DCPayload::isJQModel(mFidpid.load())) {
        StatesReverseMap words;
        getReverseMapperForPedal(mFidpid.load(), words);
        const Values values = mCurrentState ? mCurrentState->getCurrentStateNameMap() : Values{};
        command = std::make_shared<SetExpressionsParametersCommand>(
            assignments, valueGetter("TYPE", "[1]", words, values), valueGetter("TYPE", "[2]", words, values));
    } else {
        command = std::make_shared<SetExpressionsParametersCommand>(assignments);
    }
    const auto result = exchange(midi, command, "setExpressionParameterHardware", kExpressionWait);
    if (!result.inTime)
        return;
    // An answer that came in time but refuses is logged; a late one has already returned above. In
    // both cases the skip count stays as it was.
    if (!result.acknowledged()) {
        log.error(*command) << "setExpressionParameterHardware: the pedal did not acknowledge the assignments";
        return;
    }
    // The next state reports still carry the old assignments.
    mExpressionSkipRounds = 3;
    recheckWriteAvailability();
}

// Assigns a parameter to P1 when which is 1 and to P2 for any other value. The stored preset is
// altered only after the pedal has acknowledged.
void DCDevice::sendParameterAssignment(const std::string& name, int which)
{
    if (!mCurrentState)
        return;
    const std::int32_t n = mCurrentState->mCurrentPresetNumber.load();
    if (n < 0 || static_cast<std::size_t>(n) >= mPresetList.size())
        return;
    const auto slot = mPresetList.find(static_cast<std::uint16_t>(n));
    // The slot must still hold the preset the live state came from. Otherwise the assignment would
    // be written into another preset that now sits at this number.
    if (!slot || !*slot || PresetOps::uuid(**slot) != mCurrentState->getSourcePresetId())
        return;

    const auto split = splitName(name);
    std::string key;
    std::string rest;
    if (!split.prefix.empty()) {
        key = which == 1 ? "Param1" : "Param2";
        rest = split.bare;
        auto assignment = parametersAssignment();
        // The conditional below picks the field to assign to: which 2 with "[2]" selects
        // p2Channel2. The full name with its mark is stored, because polling compares these fields
        // with the slot's full parameter names.
        const bool first = split.prefix == "[1]";
        (which == 1 ? (first ? assignment.p1Channel1 : assignment.p1Channel2)
                    : (first ? assignment.p2Channel1 : assignment.p2Channel2)) = name;
        setParametersAssignment(assignment);
    }

    StatesReverseMap words;
    getReverseMapperForPedal(mDeviceType.load(), words);
    const Values values = mCurrentState->getCurrentStateNameMap();
    // The assignment's channel only, as for a parameter of one channel.
    const std::string t1 = split.prefix == "[2]" ? std::string() : valueGetter("TYPE", "[1]", words, values);
    const std::string t2 = split.prefix == "[1]" ? std::string() : valueGetter("TYPE", "[2]", words, values);
    const std::string& channelType = split.prefix == "[1]" ? t1 : t2;
    if (!channelType.empty() && rest.find(channelType) != std::string::npos) {
        // The machine's own parameter: its name after the machine type and the blanks that follow it.
        // Without a blank the name stays as it is.
        if (const auto blank = rest.find(' '); blank != std::string::npos) {
            // With the machine word "Tape", "Tape  Wow" has its first blank at 4 and its next
            // letter at 6, which leaves "Wow". If only blanks follow, nothing is left.
            const auto start = rest.find_first_not_of(' ', blank);
            rest = start == std::string::npos ? std::string() : rest.substr(start);
        }
    }
    auto command = std::make_shared<SetParameterJQDeviceMidiCommand>("", t1, t2);
    command->addEffectParam(split.prefix, key, rest);

    const auto midi = connection();
    if (!midi || midi->getState() != 0)
        return;
    const auto result = exchange(midi, command, "sendParameterAssignment", kAssignmentWait);
    if (!result.inTime)
        return;
    // A refusal, or no answer after every try: the preset keeps the assignment the pedal has.
    if (!result.acknowledged()) {
        log.error(*command) << "sendParameterAssignment: the pedal did not acknowledge the assignment";
        return;
    }
    markChanged(true);
    recheckWriteAvailability();
    (*slot)->updateAssignementJQ(split.prefix + rest, which);
    // Makes the slot just edited the current preset again, so that the live state works from the
    // new assignment.
    mCurrentState->setCurrentPreset(*slot, Source::APP);
}

// Reads the assigned parameters from the current preset's JSON. No live state, no preset and a
// failed parse all give an empty list; only the failure is logged.
std::vector<std::string> DCDevice::initialAssignedFromPreset()
{
    try {
        const auto preset = mCurrentState ? mCurrentState->currentPresetCopy() : nullptr;
        if (!preset)
            return {};
        return JSON_Parser::parseAssignedParamsOffsetsJQ(PresetOps::json(*preset));
    } catch (const std::exception&) {
        logDroppedException("DCDevice::initialAssignedFromPreset");
    }
    return {};
}

// Sends the path as an ordinary effect parameter of its channel, then flags the slot as changed. A
// name the live state has no type for is not sent.
void DCDevice::setImpulse(const std::string& name, const std::string& path)
{
    if (!mCurrentState)
        return;
    const auto split = splitName(name);
    const Values values = mCurrentState->getCurrentStateNameMap();
    // The impulse responses are the Cendral JQ's: its machine words name the channels.
    const auto& words = CendralJQStates::statesReverseMaps();
    // The impulse's channel only, as for a parameter of one channel.
    auto command = std::make_shared<SetParameterJQDeviceMidiCommand>(
        "", split.prefix == "[2]" ? std::string() : valueGetter("TYPE", "[1]", words, values),
        split.prefix == "[1]" ? std::string() : valueGetter("TYPE", "[2]", words, values));
    command->addEffectParam(split.prefix, split.bare, path);

    const auto type = mCurrentState->parameterType(name);
    if (!type || !sendWrite(command))
        return;
    const std::int32_t n = mCurrentState->mCurrentPresetNumber.load();
    const auto target = mCurrentState->parameterTarget(name);
    // Without device info no slot counts as reserved.
    const bool reserved =
        mInfo && std::find(mInfo->reservedSlots.begin(), mInfo->reservedSlots.end(), n) != mInfo->reservedSlots.end();
    if (n != -1 && n >= 0 && !reserved && static_cast<std::size_t>(n) < mPresetList.size() &&
        target == DCParamTarget::STATE)
        if (const auto slot = mPresetList.find(static_cast<std::uint16_t>(n)); slot && *slot) {
            // The changed flag alone: a blank slot stays blank.
            const bool blank = PresetOps::isBlank(**slot);
            (*slot)->setIsChanged(true, "DC::DCDevice::setImpulse");
            if (blank)
                PresetOps::setBlank(**slot, true);
        }
    recheckWriteAvailability();
}

void DCDevice::inputCC(std::shared_ptr<MidiCC> change)
{
    // Only the INFINITE button of the Cendral JQ is read back.
    if (!change || change->controller != 82 || !mCurrentState)
        return;
    const auto state = mCurrentState;
    // With latch mode 0 the LED simply follows the button: 1 lights it, 0 turns it off, and other
    // values are ignored.
    if (state->mInfiniteLatchMode.load() == 0) {
        if (change->value == 0)
            setLED("INFINITE_LED", 0);
        else if (change->value == 1)
            setLED("INFINITE_LED", 3);
    } else if (change->value == 1) {
        // In the other modes only a press counts, and each one flips the hold: from 0 the first
        // press gives hold 1 and LED value 3, the release changes nothing, and the next press
        // gives 0 and 0.
        const std::int32_t hold = state->mInfiniteHold.load() ? 0 : 1;
        state->mInfiniteHold = hold;
        setLED("INFINITE_LED", hold ? 3 : 0);
    }
}

} // namespace DC
