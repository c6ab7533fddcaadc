/*
 * Reads expression pedal ranges and knob assignments out of preset JSON and writes the knob
 * assignments back. Each method parses its own document from the text, and the two update methods
 * serialise it into the caller's string again. Parameters inside a channel are named with a
 * prefix, "[1]" for the first channel, so equal names in different channels stay apart. The older
 * flat layout keeps its data in numeric members at the root, while the newer one keeps it under
 * "state", and separate methods handle each.
 */
#include "Parsers/JSON_Parser.h"

#include "Parsers/Extracted/JSON_Parser_Legacy.h"

namespace {

using rapidjson::Value;

// Adds one enabled entry per list element, keyed by the prefixed knob name: prefix "[2]" and knob
// "TIME" give "[2]TIME". If a name occurs twice, the later element replaces the earlier one. Each
// element needs "knob", "heel" and "toe".
void readEntries(const Value& list, const std::string& prefix, ExpressionMap& map)
{
    for (const auto& entry : list.GetArray()) {
        ExpressionParam param;
        param.name = prefix + entry["knob"].GetString();
        param.enabled = true;
        param.heel = static_cast<std::int32_t>(entry["heel"].GetInt64());
        param.toe = static_cast<std::int32_t>(entry["toe"].GetInt64());
        map[param.name] = param;
    }
}

// The object holding "state": the root, or else its first member's value.
const Value& stateHolder(const rapidjson::Document& document)
{
    // Accepts both {"state": ...} and a document that wraps the preset in a named member. The
    // result refers into the document, which must outlive it.
    if (document.HasMember("state"))
        return document;
    if (document.MemberCount() == 0)
        throw std::runtime_error("RAPIDJSON_ASSERT");
    const Value& first = document.MemberBegin()->value;
    if (!first.HasMember("state"))
        throw std::runtime_error("RAPIDJSON_ASSERT");
    return first;
}

void parseDocument(rapidjson::Document& document, const std::string& text)
{
    // The GetObject() result is dropped because the call matters only for RapidJSON's assertion
    // that the root is an object, which the HasMember() calls of the callers depend on.
    JsonDepth::parse(document, text.c_str());
    (void)document.GetObject();
}

} // namespace

// Collects the ranges of the whole preset: those directly under "state" keep their plain names,
// and those of a channel get its prefix. Empty text gives an empty map.
ExpressionMap JSON_Parser::parseExpressionParameters(std::string text)
{
    ExpressionMap map;
    if (text.empty())
        return map;
    rapidjson::Document document;
    parseDocument(document, text);
    const Value& state = stateHolder(document)["state"];
    (void)state.GetObject();
    if (state.HasMember("expression"))
        readEntries(state["expression"], "", map);
    if (state.HasMember("channel") && state["channel"].IsArray()) {
        int i = 0;
        for (const auto& channel : state["channel"].GetArray()) {
            if (channel.IsObject() && channel.HasMember("expression") && channel["expression"].IsArray())
                readEntries(channel["expression"], "[" + std::to_string(i + 1) + "]", map);
            // Advances for channels without an expression list as well, so the prefix matches the
            // channel's place in the array.
            ++i;
        }
    }
    return map;
}

ExpressionMap JSON_Parser::parseExpressionParametersFromState(std::string text)
{
    ExpressionMap map;
    if (text.empty())
        return map;
    rapidjson::Document document;
    parseDocument(document, text);
    // The root is taken as the state itself unless it has a "state" member. Channel lists aren't
    // read here.
    const Value* object = &document;
    if (document.HasMember("state")) {
        object = &document["state"];
        (void)object->GetObject();
    }
    if (object->HasMember("expression"))
        readEntries((*object)["expression"], "", map);
    return map;
}

ExpressionMap JSON_Parser::parseExpressionParametersLegacy(std::string text, DC::DeviceType type)
{
    ExpressionMap map;
    if (text.empty())
        return map;
    rapidjson::Document document;
    parseDocument(document, text);
    if (!document.HasMember("exp_pedal"))
        return map;
    const Value& slots = document["exp_pedal"];
    (void)slots.GetArray();
    // Slot k has its heel at index 2k + 1 and its toe at 2k + 2, so slot 0 uses elements 1 and 2,
    // and slot 7 uses 15 and 16. Element 0 is never read.
    for (rapidjson::SizeType k = 0; k < 8; ++k) {
        const char* parameter = LegacyPresetStruct::expressionSlotParameter(type, static_cast<int>(k));
        if (!parameter)
            continue;
        // Later slots lie further on, so the first one past the end finishes the loop. A slot
        // without a parameter name is merely skipped.
        if (2 * k + 2 >= slots.Size())
            break;
        const std::int32_t heel = slots[2 * k + 1].GetInt();
        const std::int32_t toe = slots[2 * k + 2].GetInt();
        // A slot with both ends at 63 is treated as unassigned and gets no entry.
        if (heel == 63 && toe == 63)
            continue;
        ExpressionParam param{parameter, true, heel, toe};
        map[param.name] = param;
    }
    return map;
}

// Returns the offsets for both knobs, or -1 for both when the text is empty or has no assignment
// member.
std::pair<std::int32_t, std::int32_t> JSON_Parser::parseAssignedParamsOffsets(std::string text)
{
    if (text.empty())
        return {-1, -1};
    rapidjson::Document document;
    parseDocument(document, text);
    if (!document.HasMember("parampot_assignment"))
        return {-1, -1};
    // Two 7-bit offsets share one integer, the first in the upper bits. 643 is 5 * 128 + 3, so it
    // yields 5 and 3.
    const std::int32_t v = document["parampot_assignment"].GetInt();
    return {(v >> 7) & 127, v & 127};
}

// Replaces one knob's offset and keeps the other's. Any knob other than 1 or 2 returns before the
// text is touched.
void JSON_Parser::updateAssignedParams(std::string& text, std::uint32_t offset, std::int32_t knob)
{
    if (knob != 1 && knob != 2)
        return;
    rapidjson::Document document;
    parseDocument(document, text);
    if (document.HasMember("parampot_assignment")) {
        Value& member = document["parampot_assignment"];
        const std::uint32_t current = static_cast<std::uint32_t>(member.GetInt());
        // The mask keeps the other knob's seven bits: 127 is the lower group, 16256 is 127 * 128.
        // Starting from 643, offset 9 gives 1155 for knob 1 and 649 for knob 2. The offset is
        // added without a mask, so it must lie between 0 and 127.
        const std::uint32_t value = knob == 1 ? (current & 127u) + offset * 128u : (current & 16256u) + offset;
        member.SetUint(value);
    }
    text = writeCompactJson(document);
}

// Returns four names, with those of the first channel at 0 and 1 and those of the second at 2 and
// 3. A position without an assignment stays an empty string.
std::vector<std::string> JSON_Parser::parseAssignedParamsOffsetsJQ(std::string text)
{
    std::vector<std::string> knobs(4);
    if (text.empty())
        return knobs;
    static const auto& globals = *new std::set<std::string>{"INF LATCH", "BOOST", "PERSIST"};
    rapidjson::Document document;
    parseDocument(document, text);
    const Value& state = stateHolder(document)["state"];
    (void)state.GetObject();
    if (!state.HasMember("channel") || !state["channel"].IsArray())
        return knobs;
    int i = 0;
    for (const auto& channel : state["channel"].GetArray()) {
        if (channel.IsObject()) {
            const std::string prefix = i == 0 ? "[1]" : "[2]";
            const int base = i == 0 ? 0 : 2;
            const char* members[2] = {"Param1", "Param2"};
            for (int p = 0; p < 2; ++p) {
                if (!channel.HasMember(members[p]) || !channel[members[p]].IsString())
                    continue;
                const std::string name = channel[members[p]].GetString();
                // The listed global names belong to no channel and stay bare, so "BOOST" is
                // returned as it is, while "TIME" in the second channel becomes "[2]TIME".
                knobs[base + p] = (globals.count(name) ? "" : prefix) + name;
            }
        }
        ++i;
    }
    return knobs;
}

// Stores a prefixed name as a channel's knob assignment. "[2]TIME" with knob 1 sets Param1 of the
// second channel to "TIME". A name without a channel prefix changes no assignment, though the text
// is still rewritten in compact form.
void JSON_Parser::updateAssignedParamsJQ(std::string& text, const std::string& name, std::int32_t knob)
{
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (!document.IsObject() || document.MemberCount() == 0)
        throw std::runtime_error("RAPIDJSON_ASSERT");
    Value& preset = document.MemberBegin()->value;
    (void)preset.GetObject();
    const bool prefixed = name.size() >= 3 && (name.compare(0, 3, "[1]") == 0 || name.compare(0, 3, "[2]") == 0);
    if (prefixed && preset.HasMember("state")) {
        Value& state = preset["state"];
        (void)state.GetObject();
        if (state.HasMember("channel") && state["channel"].IsArray()) {
            Value& channels = state["channel"];
            // The prefix test above guarantees that name[1] is '1' or '2', so the index is 0 or 1.
            const rapidjson::SizeType index = static_cast<rapidjson::SizeType>(name[1] - '1');
            const char* member = knob == 1 ? "Param1" : "Param2";
            // Only an existing string member is overwritten; a missing one isn't created. Passing
            // the allocator makes RapidJSON copy the text, which is needed because substr()
            // returns a temporary.
            if (index < channels.Size() && channels[index].IsObject() && channels[index].HasMember(member) &&
                channels[index][member].IsString())
                channels[index][member].SetString(name.substr(3).c_str(), document.GetAllocator());
        }
    }
    text = writeCompactJson(document);
}
