/*
 * Holds an editor layout as plain records that the parse functions return by value. Controls are
 * keyed by id both inside a numbered group and at the top level of EditorInfo, so a lookup has to
 * choose the right map.
 */
#pragma once

#include "Json/RapidJson.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A model's editor layout, read from its editor-structure document.

struct NameVariations {
    std::string source;
    std::map<std::int32_t, std::string> variations;
};

struct EditorControlInfo {
    std::string caption;
    std::int32_t controlKind = 0;
    // The default -1 keeps a position that was never set distinct from column or row 0.
    std::int32_t column = -1;
    std::int32_t row = -1;
    // An empty optional differs from a present record whose variations map is empty.
    std::optional<NameVariations> nameVariations;
    bool inverted = false;
    bool isReloadDataTrigger = false;
    bool isAssignable = false;
    std::string pressedCaption;
    std::string releasedCaption;
    std::string pressedColor;
    std::string minCaption;
    std::string maxCaption;
};

struct EditorGroupInfo {
    std::map<std::string, EditorControlInfo> controls;
    std::string name;
    std::int32_t groupType = 0;
    std::string tab;
    float aspectWidth = 0.0f;
    float verticalSpacing = -1.0f;
    float verticalInsets = -1.0f;
    std::int8_t order = 0;
    std::int8_t row = 0;
};

struct EditorEngineInfo {
    std::string idParameter;
    std::map<std::int32_t, std::int32_t> groupValueDependency;
};

struct EditorInfo {
    std::vector<std::string> tabs;
    // Null until set, so test it before use. Copies of an EditorInfo share this one record, while
    // their groups and controls are separate.
    std::shared_ptr<EditorEngineInfo> engine;
    std::map<std::int32_t, EditorGroupInfo> groups;
    std::map<std::string, EditorControlInfo> controls;
};

// "groupInfo" -> tabs, engine and groups (no top-level controls).
EditorInfo parseGroupInfo(const rapidjson::Value& groupInfo);
// A "controls" object -> control id to record.
std::map<std::string, EditorControlInfo> parseControlsInfo(const rapidjson::Value& controls);

namespace JSON_Parser_EditorStruct {

std::string readEditorJson(std::int32_t type);
EditorInfo parseEditorJson(std::int32_t type);

} // namespace JSON_Parser_EditorStruct
