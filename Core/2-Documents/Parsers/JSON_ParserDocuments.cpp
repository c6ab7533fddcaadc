/*
 * Changes preset documents that are held as text. Each editor parses the string into a tree, edits
 * it and assigns the compact rewrite as its last step, so a failed edit leaves the old text. Three
 * layouts occur: a legacy root that itself holds members such as "info" and "param"; a numbered
 * root whose first key is the preset's number and whose value holds "info" and "state"; and a
 * numbered one whose state has a "channel" array. Some editors ignore text that can't be parsed
 * and others raise JSONException through guarded, so callers can't treat them alike.
 */
#include "Parsers/JSON_Parser.h"

#include "Parsers/Extracted/JSON_Parser_Legacy.h"
#include "Profiles/ModelProfile.h"

#include <cstddef>
#include <regex>
#include <string_view>

namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

std::string errorText(const char* operation)
{
    return std::string("JSONException:\nJSON_Parser::") + operation + ":\n";
}

// Runs an edit and turns any failure into the writer's own exception.
template <class F>
void guarded(const char* operation, F&& edit)
{
    // A JSONException passes through with its message; other standard exceptions lose theirs and
    // come out under the operation's name. A `return` inside the edit ends just the edit, which
    // counts as success.
    try {
        edit();
    } catch (const JSONException&) {
        throw;
    } catch (const std::exception&) {
        throw JSONException(errorText(operation));
    }
}

void parseOrThrow(rapidjson::Document& document, const std::string& text)
{
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError())
        throw std::runtime_error("parse error");
}

Value& member(Value& object, const char* name)
{
    auto it = object.FindMember(name);
    if (it == object.MemberEnd())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    return it->value;
}

// The body of a numbered document; null when the root has no member.
Value* bodyOf(rapidjson::Document& document)
{
    if (!document.IsObject())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    if (document.MemberCount() == 0)
        return nullptr;
    Value& body = document.MemberBegin()->value;
    if (!body.IsObject())
        throw std::runtime_error("RAPIDJSON_ASSERT");
    return &body;
}

Value expressionEntry(const std::string& knob, const ExpressionParam& expression, Allocator& allocator)
{
    // The knob text is copied into the pool because a caller may pass a temporary, such as the
    // substr of a key. The entry has to go into a document that uses the same allocator.
    Value entry(rapidjson::kObjectType);
    entry.AddMember("knob", Value(knob.c_str(), allocator), allocator);
    entry.AddMember("heel", expression.heel, allocator);
    entry.AddMember("toe", expression.toe, allocator);
    return entry;
}

} // namespace

std::int32_t extractChannel(std::string& key)
{
    static const auto& group = *new std::regex("\\[(\\d+)\\]");
    std::smatch match;
    if (!std::regex_search(key, match, group))
        return -1;
    // The number has to be read before the key is rewritten, because `match` points into the key's
    // old characters. "[2]Decay" gives 2 and leaves "Decay"; "[1]a[2]" gives 1 and leaves "a".
    // Digits too large for an int make stoi throw while the key is still whole.
    const std::int32_t channel = std::stoi(match[1].str());
    key = std::regex_replace(key, group, "");
    return channel;
}

void JSON_Parser::updateValuesInJsonLegacy(std::string& text, const ParameterValues& values)
{
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError() || !document.IsObject())
        return;
    guarded("updateValuesInJsonLegacy", [&] {
        auto& allocator = document.GetAllocator();
        // Stays -1 unless `values` brings an effect; the document's own effect_type isn't used in
        // its place.
        std::int32_t effect = -1;
        DC::DeviceType model = DC::None;
        auto root = document.FindMember("effect_type");
        if (root != document.MemberEnd()) {
            // "Type encoder" comes second, so it wins when both keys are given.
            for (const char* key : {"effect_type", "Type encoder"}) {
                auto value = values.find(key);
                if (value != values.end()) {
                    root->value.SetInt(value->second);
                    effect = value->second;
                }
            }
        }
        auto info = document.FindMember("info");
        if (info != document.MemberEnd() && info->value.IsObject()) {
            auto product = info->value.FindMember("product");
            if (product != info->value.MemberEnd()) {
                const std::string word = product->value.GetString();
                // Profiles with no legacy word are skipped so that an empty product can't match
                // one. No match leaves the model as None.
                for (const DC::ModelProfile* profile : DC::allProfiles())
                    if (!profile->document.legacyProduct.empty() && profile->document.legacyProduct == word)
                        model = profile->type;
            }
        } else if (info != document.MemberEnd()) {
            throw std::runtime_error("RAPIDJSON_ASSERT");
        }
        // The parameter names depend on model and effect, so the object is built anew and not
        // patched: names outside the list vanish, and a listed name that `values` lacks becomes 0,
        // even if the old object had a number for it.
        if (document.HasMember("param")) {
            Value rebuilt(rapidjson::kObjectType);
            for (const auto& entry : _getParamsStruct(model, effect)) {
                const std::string& name = entry.first;
                auto value = values.find(name);
                Value number(value == values.end() ? 0 : value->second);
                rebuilt.AddMember(Value(name.c_str(), allocator), number, allocator);
            }
            // rapidjson fills the gap of a removed member with the last one, so the root's order
            // changes: a, param, b, c becomes a, c, b, param. Iterators such as `root` and `info`
            // must not be used after this.
            document.RemoveMember("param");
            document.AddMember("param", rebuilt, allocator);
        }
        // This pass goes one level down, into whichever root members are objects, and turns a
        // matching member into an integer whatever its former type. Keys of `values` that match
        // nothing are ignored.
        for (auto& rootMember : document.GetObject()) {
            if (!rootMember.value.IsObject())
                continue;
            for (auto& inner : rootMember.value.GetObject()) {
                auto value = values.find(inner.name.GetString());
                if (value != values.end())
                    inner.value.SetInt(value->second);
            }
        }
        text = writeCompactJson(document);
    });
}

void JSON_Parser::updateNumberInJson(std::string& text, const std::string& number)
{
    if (text.empty())
        return;
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError() || !document.IsObject())
        return;
    guarded("updateNumberInJson", [&] {
        // A root "info" marks the legacy layout, where the number is an integer member; otherwise
        // the number is the root's first key and is stored as text, unchecked.
        if (document.HasMember("info")) {
            auto numbered = document.FindMember("preset_numer");
            if (numbered != document.MemberEnd()) {
                std::size_t used = 0;
                const int value = std::stoi(number, &used);
                // stoi stops at the first character that isn't a digit: "12a" gives 12 with used =
                // 2 against a size of 3, and is refused.
                if (used != number.size())
                    throw std::invalid_argument("not a decimal number");
                numbered->value.SetInt(value);
            }
        } else if (document.MemberCount() > 0) {
            document.MemberBegin()->name.SetString(number.c_str(), document.GetAllocator());
        }
        text = writeCompactJson(document);
    });
}

void JSON_Parser::setPosition(std::string& text, std::int32_t position, std::int32_t mode)
{
    if (text.empty() || mode != 2)
        return;
    guarded("setPosition", [&] {
        rapidjson::Document document;
        parseOrThrow(document, text);
        if (!document.IsObject())
            throw std::runtime_error("RAPIDJSON_ASSERT");
        // Position 12 turns {"3": ...} into {"12": ...}. With the allocator passed, rapidjson
        // copies the characters, so the temporary from to_string may go.
        if (document.MemberCount() > 0)
            document.MemberBegin()->name.SetString(std::to_string(position).c_str(), document.GetAllocator());
        text = writeCompactJson(document);
    });
}

void JSON_Parser::updateNameInJson(std::string& text, const std::string& name, std::int32_t style, DC::DeviceType type)
{
    if (text.empty())
        return;
    guarded("updateNameInJson", [&] {
        // A preset's document mostly fits a pool on the stack, which spares a
        // heap block for each preset when a whole library is renamed.
        alignas(std::max_align_t) char pool[8192];
        // The allocator takes heap blocks once the buffer is used up. Declaration order matters:
        // the document is destroyed before the allocator it uses, and the allocator before the
        // buffer.
        Allocator values(pool, sizeof pool);
        rapidjson::Document document(&values);
        parseOrThrow(document, text);
        if (!document.IsObject())
            throw std::runtime_error("RAPIDJSON_ASSERT");
        auto& allocator = document.GetAllocator();
        auto nameIn = [](Value& holder) -> Value* {
            if (!holder.IsObject())
                return nullptr;
            auto info = holder.FindMember("info");
            if (info == holder.MemberEnd() || !info->value.IsObject())
                return nullptr;
            auto found = info->value.FindMember("name");
            return found == info->value.MemberEnd() ? nullptr : &found->value;
        };
        // A document that already carries the name is left as it is: a
        // library loading renames every preset to its own name.
        auto holds = [&name](const Value& value) {
            return value.IsString() && std::string_view(value.GetString(), value.GetStringLength()) == name;
        };
        bool changed = false;
        auto set = [&](Value& value) {
            if (holds(value))
                return;
            value.SetString(name.c_str(), allocator);
            changed = true;
        };
        if (style == 1) {
            Value* target = nameIn(document);
            if (!target)
                return;
            set(*target);
        } else if (style == 2 || style == 3) {
            if (document.MemberCount() == 0)
                return;
            Value& body = document.MemberBegin()->value;
            Value* target = nameIn(body);
            if (!target)
                return;
            // Such models repeat the name in the state. A missing state ends the edit before
            // either name is set, while a state without the copy still lets the name in "info"
            // change. Setting the copy moves no members, so `target` stays valid.
            if (style == 3 && DC::profileOf(type).document.nameInState) {
                auto state = body.FindMember("state");
                if (state == body.MemberEnd() || !state->value.IsObject())
                    return;
                auto copy = state->value.FindMember("preset name");
                if (copy != state->value.MemberEnd())
                    set(copy->value);
            }
            set(*target);
        }
        if (changed)
            text = writeCompactJson(document);
    });
}

void JSON_Parser::setBypassState(std::string& text, DC::DeviceType /*type*/, bool /*bypass*/)
{
    if (text.empty())
        return;
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    if (document.HasParseError())
        return;
    text = writeCompactJson(document);
}

void JSON_Parser::updateExpressionListInJson(std::string& text, const ExpressionMap& expressions)
{
    if (text.empty())
        return;
    guarded("updateExpressionListInJson", [&] {
        rapidjson::Document document;
        parseOrThrow(document, text);
        Value* body = bodyOf(document);
        if (!body)
            return;
        auto state = body->FindMember("state");
        if (state == body->MemberEnd())
            return;
        if (!state->value.IsObject())
            throw std::runtime_error("RAPIDJSON_ASSERT");
        auto& allocator = document.GetAllocator();
        if (!state->value.HasMember("expression"))
            state->value.AddMember("expression", Value(rapidjson::kArrayType), allocator);
        // Looked up after the addition above, which may have moved the state's members.
        Value& list = member(state->value, "expression");
        if (!list.IsArray())
            throw std::runtime_error("RAPIDJSON_ASSERT");
        // The list is replaced and not merged: entries absent from the map, or there but disabled,
        // disappear, and an empty map leaves an empty array.
        list.Clear();
        for (const auto& [key, expression] : expressions)
            if (expression.enabled)
                list.PushBack(expressionEntry(key, expression, allocator), allocator);
        text = writeCompactJson(document);
    });
}

void JSON_Parser::updateExpressionListInJsonJQ(std::string& text, const ExpressionMap& expressions)
{
    if (text.empty())
        return;
    guarded("updateExpressionListInJsonJQ", [&] {
        rapidjson::Document document;
        parseOrThrow(document, text);
        Value* body = bodyOf(document);
        if (!body)
            return;
        auto state = body->FindMember("state");
        if (state == body->MemberEnd() || !state->value.IsObject())
            return;
        auto channels = state->value.FindMember("channel");
        if (channels == state->value.MemberEnd())
            return;
        Value& channel = channels->value;
        if (!channel.IsArray() || channel.Size() < 2)
            throw std::runtime_error("RAPIDJSON_ASSERT");
        // Both channels are checked and emptied before anything is added, and a channel without an
        // "expression" array is an error, not a reason to add one. The pointers stay valid because
        // PushBack grows a list's own storage and moves neither the channels nor their members.
        Value* lists[2];
        for (rapidjson::SizeType i = 0; i < 2; ++i) {
            if (!channel[i].IsObject())
                throw std::runtime_error("RAPIDJSON_ASSERT");
            lists[i] = &member(channel[i], "expression");
            if (!lists[i]->IsArray())
                throw std::runtime_error("RAPIDJSON_ASSERT");
            lists[i]->Clear();
        }
        auto& allocator = document.GetAllocator();
        for (const auto& [key, expression] : expressions) {
            if (!expression.enabled)
                continue;
            // rfind with position 0 is a starts-with test. "[2]Mix" goes to list 1 as knob "Mix",
            // its three-character prefix cut off below; keys without either prefix are dropped.
            const int index = key.rfind("[1]", 0) == 0 ? 0 : key.rfind("[2]", 0) == 0 ? 1 : -1;
            if (index < 0)
                continue;
            lists[index]->PushBack(expressionEntry(key.substr(3), expression, allocator), allocator);
        }
        text = writeCompactJson(document);
    });
}

void JSON_Parser::updateExpressionListInJsonLegacy(std::string& text, const ExpressionMap& expressions,
                                                   DC::DeviceType type)
{
    guarded("updateExpressionListInJsonLegacy", [&] {
        rapidjson::Document document;
        parseOrThrow(document, text);
        if (!document.IsObject())
            throw std::runtime_error("RAPIDJSON_ASSERT");
        auto pedal = document.FindMember("exp_pedal");
        if (pedal != document.MemberEnd()) {
            Value& array = pedal->value;
            if (!array.IsArray())
                throw std::runtime_error("RAPIDJSON_ASSERT");
            for (int slot = 0; slot < 8; ++slot) {
                const char* parameter = LegacyPresetStruct::expressionSlotParameter(type, slot);
                if (!parameter)
                    continue;
                // Element 0 is left alone and the pairs follow it: slot 0 uses 1 and 2, slot 7
                // uses 15 and 16. A short array ends the loop at the first pair that doesn't fit:
                // with 10 elements slot 4 would need 9 and 10, so no slot after 3 is written.
                const rapidjson::SizeType heel = static_cast<rapidjson::SizeType>(1 + 2 * slot);
                const rapidjson::SizeType toe = heel + 1;
                if (toe >= array.Size())
                    break;
                // A parameter missing from the map gets 63 at both ends, so its old numbers don't
                // survive; a slot that drives nothing was skipped above and keeps its own.
                auto entry = expressions.find(parameter);
                array[heel].SetInt(entry == expressions.end() ? 63 : entry->second.heel);
                array[toe].SetInt(entry == expressions.end() ? 63 : entry->second.toe);
            }
        }
        text = writeCompactJson(document);
    });
}
