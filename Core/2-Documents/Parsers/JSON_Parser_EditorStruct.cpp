/*
 * Builds the editor description of a model from an embedded JSON document chosen by number.
 * parseEditorJson fetches the text through readEditorJson, reads tabs, engine and groups with
 * parseGroupInfo and then adds the controls listed at the root. parseControlsInfo serves both
 * those root controls and the controls inside a group. Most members are optional and leave the
 * record's default in place, but "groupInfo" with its "tabs" and "groups" is required.
 */
#include "Parsers/EditorInfo.h"

#include "Parsers/EmbeddedDocuments.h"
#include "Json/RapidJson.h"

#include <cstdlib>
#include <string>

namespace {

using rapidjson::Value;

// Maps the model number to a document path. Numbers without a document, such as 13 to 18, give
// null, which readEditorJson turns into an empty text.
const char* editorFile(std::int32_t type)
{
    switch (type) {
    case 0:
        return "Editor/ruvenna.json";
    case 1:
        return "Editor/halvorn.json";
    case 2:
        return "Editor/tessaly.json";
    case 3:
        return "Editor/parrow.json";
    case 4:
        return "Editor/osmuth.json";
    case 5:
        return "Editor/cendral.json";
    case 6:
        return "Editor/nimbrel.json";
    case 7:
        return "Editor/wexley.json";
    case 8:
        return "Editor/quor.json";
    case 9:
        return "Editor/dunmarch.json";
    case 10:
        return "Editor/tobb.json";
    case 11:
        return "Editor/lirra.json";
    case 12:
        return "Editor/moorvale.json";
    case 19:
        return "Editor/hathervane.json";
    default:
        return nullptr;
    }
}

// A decimal number that must start the text.
std::int32_t number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // strtol leaves end at the start when it finds no digits, so "px" throws. Text after the
    // digits is accepted: "12px" gives 12.
    if (end == text)
        throw std::invalid_argument(std::string("not a number: ") + text);
    return static_cast<std::int32_t>(value);
}

} // namespace

// Reads an object whose member names are the control keys. A repeated key keeps the last record,
// and a caption that is present must be a string.
std::map<std::string, EditorControlInfo> parseControlsInfo(const Value& controls)
{
    std::map<std::string, EditorControlInfo> result;
    for (const auto& member : controls.GetObject()) {
        const Value& c = member.value;
        EditorControlInfo info;
        if (c.HasMember("name"))
            info.caption = c["name"].GetString();
        if (c.HasMember("min"))
            info.minCaption = c["min"].GetString();
        if (c.HasMember("max"))
            info.maxCaption = c["max"].GetString();
        if (c.HasMember("config") && c["config"].HasMember("type")) {
            const std::string kind = c["config"]["type"].GetString();
            // "pan" gives 2, "toggleButton" gives 1 and any other type gives 0. Without a config
            // type the field keeps its default.
            info.controlKind = kind == "pan" ? 2 : kind == "toggleButton" ? 1 : 0;
        }
        // A value that is not a boolean counts as not inverted, whereas the two flags read further
        // down require a boolean when present.
        info.inverted = c.HasMember("inverted") && c["inverted"].IsBool() && c["inverted"].GetBool();
        if (c.HasMember("layoutInGroup")) {
            const Value& layout = c["layoutInGroup"];
            if (layout.HasMember("xOrder"))
                info.column = layout["xOrder"].GetInt();
            if (layout.HasMember("yOrder"))
                info.row = layout["yOrder"].GetInt();
        }
        // The key is matched exactly as spelled here, so a document has to use the same spelling
        // for its variations to be found.
        if (c.HasMember("nameVariaion")) {
            const Value& variation = c["nameVariaion"];
            NameVariations names;
            if (variation.HasMember("source"))
                names.source = variation["source"].GetString();
            if (variation.HasMember("variations")) {
                // The keys are numbers written as text, since JSON member names are strings: "3"
                // becomes 3. A key without leading digits throws.
                for (const auto& v : variation["variations"].GetObject())
                    names.variations[number(v.name.GetString())] = v.value.GetString();
                // Set only when there is a list of variations; a source on its own has no effect.
                info.nameVariations = names;
            }
        }
        info.isReloadDataTrigger = c.HasMember("isReloadDataTrigger") && c["isReloadDataTrigger"].GetBool();
        info.isAssignable = c.HasMember("isAssignable") && c["isAssignable"].GetBool();
        if (c.HasMember("boolButton") && c["boolButton"].IsObject()) {
            const Value& button = c["boolButton"];
            if (button.HasMember("pressedText"))
                info.pressedCaption = button["pressedText"].GetString();
            if (button.HasMember("releasedText"))
                info.releasedCaption = button["releasedText"].GetString();
            if (button.HasMember("pressedColor"))
                info.pressedColor = button["pressedColor"].GetString();
        }
        result[member.name.GetString()] = info;
    }
    return result;
}

// Reads the tabs, the optional engine record and the groups. Failed conversions are not caught
// here, so one malformed group makes the whole call fail.
EditorInfo parseGroupInfo(const Value& g)
{
    EditorInfo info;
    for (const auto& tab : g["tabs"].GetArray())
        info.tabs.push_back(tab.GetString());
    if (g.HasMember("engine")) {
        const Value& engine = g["engine"];
        auto record = std::make_shared<EditorEngineInfo>();
        // The id is a number in the document but is kept as text, the same form that the legacy
        // parameter readers use for identifiers.
        record->idParameter = std::to_string(engine["idParameter"].GetInt());
        // Both sides of a dependency are numbers written as strings. atoi yields 0 for text
        // without digits, unlike number, which throws.
        for (const auto& dependency : engine["groupValueDependency"].GetObject())
            record->groupValueDependency[std::atoi(dependency.name.GetString())] =
                std::atoi(dependency.value.GetString());
        info.engine = record;
    }
    for (const auto& member : g["groups"].GetObject()) {
        const Value& group = member.value;
        EditorGroupInfo record;
        if (group.HasMember("controls"))
            record.controls = parseControlsInfo(group["controls"]);
        // Group keys must begin with a number; a second group with the same number replaces the
        // first.
        const std::int32_t id = number(member.name.GetString());
        if (group.HasMember("name"))
            record.name = group["name"].GetString();
        record.groupType = group.HasMember("groupType") ? group["groupType"].GetInt() : 0;
        if (group.HasMember("tab"))
            record.tab = group["tab"].GetString();
        if (group.HasMember("layout")) {
            const Value& layout = group["layout"];
            // Inside a layout, a missing spacing or inset is stored as -1. A group with no layout
            // at all keeps the defaults of the record instead.
            record.verticalSpacing =
                layout.HasMember("verticalSpacing") ? static_cast<float>(layout["verticalSpacing"].GetDouble()) : -1.0f;
            // Insets are read as an integer although the field is a float, so 8 is accepted and
            // 8.5 is not; the spacing above takes either.
            record.verticalInsets =
                layout.HasMember("verticalInsets") ? static_cast<float>(layout["verticalInsets"].GetInt()) : -1.0f;
            if (layout.HasMember("aspectWidth"))
                record.aspectWidth = static_cast<float>(layout["aspectWidth"].GetDouble());
            // Row and order are narrowed to 8 bits, so they have to lie between -128 and 127.
            if (layout.HasMember("row"))
                record.row = static_cast<std::int8_t>(layout["row"].GetInt());
            if (layout.HasMember("order"))
                record.order = static_cast<std::int8_t>(layout["order"].GetInt());
        }
        info.groups[id] = record;
    }
    return info;
}

// Returns a copy of the embedded text, or an empty string when the number has no document.
std::string JSON_Parser_EditorStruct::readEditorJson(std::int32_t type)
{
    const char* file = editorFile(type);
    return file ? std::string(EmbeddedDocuments::find(file)) : std::string();
}

EditorInfo JSON_Parser_EditorStruct::parseEditorJson(std::int32_t type)
{
    // A number without a document yields a default EditorInfo, so callers cannot tell it from a
    // description with nothing in it.
    const std::string text = readEditorJson(type);
    if (text.empty())
        return {};
    rapidjson::Document document;
    JsonDepth::parse(document, text.c_str());
    EditorInfo info = parseGroupInfo(document["groupInfo"]);
    if (document.HasMember("controls"))
        info.controls = parseControlsInfo(document["controls"]);
    return info;
}
