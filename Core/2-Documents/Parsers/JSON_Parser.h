#pragma once

#include "Registry/DeviceType.h"
#include "ParameterTables/StatesTables.h"
#include "Parsers/DCDeviceParameter.h"
#include "Parsers/EditorInfo.h"
#include "Parsers/JSONException.h"
#include "Json/RapidJson.h"
#include "Parsers/ExpressionParam.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

class Preset;
namespace CompactJson {
struct Value;
}
namespace PresetList {
class Node;
}

// Parameter key -> value, ordered by key.
using ParameterValues = std::map<std::string, std::int32_t>;
// Parameter key -> text, ordered by key.
using ParameterTexts = std::map<std::string, std::string>;
using ExpressionMap = std::map<std::string, ExpressionParam>;

// Reader and writer of the preset JSON documents.
class JSON_Parser {
public:
    // Preset document -> new preset; null when the text holds no usable preset.
    static std::shared_ptr<Preset> parsePreset(const std::string& text, DC::DeviceType type);
    static std::string convertMidiToString(const std::vector<std::uint8_t>& bytes);
    static std::int32_t parseEngineFromPreset(const std::string& text);

    // Value and text tables.
    static ParameterValues parseKavrinthyPreset(std::string text);
    static ParameterValues parsePresetState(std::string text);
    static ParameterValues parsePresetStateByDeviceType(std::string text, DC::DeviceType type);
    static ParameterValues parsePresetStateV3(std::string text, DC::DeviceType type);
    static ParameterTexts parsePresetStringsV3(std::string text, DC::DeviceType type);
    static ParameterTexts parseStateStringsV3(std::string text, DC::DeviceType type);
    static ParameterValues currentState(std::string text, std::uint32_t fidpid);
    static ParameterTexts currentStateJQ(std::string text);
    static ParameterValues parseConfig(std::string text, std::uint32_t fidpid);
    static void updateImpulsesInJson(std::string& text, const std::string& impulse1, const std::string& impulse2);
    static void parseParameterStructure(std::string text);
    static void getAndResetStateCendralJQ(std::string& text, std::vector<bool>& states);

    // In-place editors: the text is replaced only when the whole edit succeeded.
    static void updateValuesInJsonV3(std::string& text, const ParameterValues& values, DC::DeviceType type);
    static void updateValuesInJsonByDeviceType(std::string& text, const ParameterValues& values, DC::DeviceType type);
    static void updateValueInJson(std::string& text, const std::string& name, std::int32_t value);
    static void updateValuesInJson(std::string& text, const ParameterValues& values);

    // Expression and knob assignments.
    static ExpressionMap parseExpressionParameters(std::string text);
    static ExpressionMap parseExpressionParametersFromState(std::string text);
    static ExpressionMap parseExpressionParametersLegacy(std::string text, DC::DeviceType type);
    static std::pair<std::int32_t, std::int32_t> parseAssignedParamsOffsets(std::string text);
    static void updateAssignedParams(std::string& text, std::uint32_t offset, std::int32_t knob);
    static std::vector<std::string> parseAssignedParamsOffsetsJQ(std::string text);
    static void updateAssignedParamsJQ(std::string& text, const std::string& name, std::int32_t knob);

    // Sample presets.
    static std::string mockPresetRuvennaByIndex(int index);
    static std::string mockPresetNimbrelByIndex(int index);
    static std::string mockPresetHalvornByIndex(int index);
    static std::string mockPresetWexleyByIndex(int index);
    static std::string mockPresetHathervaneByIndex(int index);
    static std::string mockPresetCendralByIndex(int index);

    // Document editors of every layout.
    static void updateValuesInJsonLegacy(std::string& text, const ParameterValues& values);
    static void updateNumberInJson(std::string& text, const std::string& number);
    static void setPosition(std::string& text, std::int32_t position, std::int32_t mode);
    // Style 1 legacy, 2 numbered, 3 two-channel document.
    static void updateNameInJson(std::string& text, const std::string& name, std::int32_t style, DC::DeviceType type);
    static void setBypassState(std::string& text, DC::DeviceType type, bool bypass);
    static void updateExpressionListInJson(std::string& text, const ExpressionMap& expressions);
    static void updateExpressionListInJsonJQ(std::string& text, const ExpressionMap& expressions);
    static void updateExpressionListInJsonLegacy(std::string& text, const ExpressionMap& expressions,
                                                 DC::DeviceType type);

    // Legacy byte presets (forwarded to JSON_Parser_Legacy).
    static void parseLegacyPreset(const std::shared_ptr<Preset>& preset, std::span<const std::uint8_t> image,
                                  const float* time = nullptr);
    static void parseShortLegacyPreset(const std::shared_ptr<Preset>& preset, const std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t> dataFromJSON(const std::shared_ptr<Preset>& preset, bool usePresetName,
                                                  float* time = nullptr);
    static void updatePresetTime(Preset& preset, float time);
    static float getPresetTime(const Preset& preset);
    static std::uint16_t parseTimeFromJSON(const std::shared_ptr<Preset>& preset);

    // A pedal's folder listing becomes children of `node`.
    static void parsFiles(const std::string& listing, const std::shared_ptr<PresetList::Node>& node);

    // Built-in documents.
    static DCDeviceParameters getMockParametersStructFor(DC::DeviceType type);
    static std::set<std::string> getHistoryFilter(DC::DeviceType type);
    static EditorInfo getEditorJson(DC::DeviceType type);
};

// The document with the Osmuth's three settings the state lacks added with
// their defaults; `added` (when given) gets the names of those added.
std::string addMissingParamsOsmuth(const std::string& text, std::vector<std::string>* added = nullptr);
std::string addMissingParamsCendralJQ(const std::string& text);

// Engine number of a preset's "state" value.
std::int32_t parseEngine(const rapidjson::Value& state, DC::DeviceType type);
std::int32_t parseEngine(const CompactJson::Value& state, DC::DeviceType type);

// Settings maps by model; the map is left as it was for a model without one.
void getMapperForPedal(std::uint32_t fidpid, StatesMap& map);
void getMapperForPedal(DC::DeviceType type, StatesMap& map);
void getReverseMapperForPedal(std::uint32_t fidpid, StatesReverseMap& map);
void getReverseMapperForPedal(DC::DeviceType type, StatesReverseMap& map);

// Flattens one JSON object into the value table.
void parsePresetStruct(ParameterValues& values, const StatesMap& settings, const rapidjson::Value& object,
                       DC::DeviceType type, const std::string& prefix);
void parsePresetStructGeneric(ParameterValues& values, const StatesMap& settings, const rapidjson::Value& object);
void parsePresetStructEffectChannel(ParameterValues& values, const StatesMap& settings, const rapidjson::Value& object,
                                    DC::DeviceType type, const std::string& prefix);
bool getEffectNameFromCurrentState(DC::DeviceType type, const std::string& prefix, std::string& engineName,
                                   const ParameterValues& values);
void parseJQStringParams(ParameterTexts& texts, const rapidjson::Value& channel, DC::DeviceType type,
                         const std::string& prefix);

// Removes every "[n]" group from the key; the first group's number, or -1.
std::int32_t extractChannel(std::string& key);

// Names of JQ channel members that the flat tables key by their absolute name.
std::set<std::string> getAbsoluteParamNamesForDevice(DC::DeviceType type);
// Members a Cendral JQ channel keeps when its effect type changes.
extern const std::set<std::string> defaultParams;

using RequiredFields = std::vector<std::pair<std::string, rapidjson::Value>>;
RequiredFields getRequiredFields(std::int32_t effect, rapidjson::Document::AllocatorType& allocator);
rapidjson::Value createDefaultValue(const rapidjson::Value& schema, rapidjson::Document::AllocatorType& allocator);
void updateValuesInDocumentV3(const ParameterValues& values, const std::string& key, rapidjson::Value& member,
                              DC::DeviceType type, rapidjson::Document::AllocatorType& allocator);
RequiredFields getRequiredFieldsForDeviceType(DC::DeviceType type, std::int32_t effect,
                                              rapidjson::Document::AllocatorType& allocator);
RequiredFields getRequiredFieldsFromSchemaV3(DC::DeviceType type, std::int32_t effect,
                                             rapidjson::Document::AllocatorType& allocator);
std::set<std::string> getParamNamesForEffectType(DC::DeviceType type, const std::string& effect);
void stripEffectSpecificParams(rapidjson::Value& walked, rapidjson::Value& channel, const std::string& newEffect,
                               DC::DeviceType type);
bool getEffectNameFromChannel(const rapidjson::Value& channels, std::int32_t index, std::string& name);

// Compact rewrite of a JSON value: no white space, members in document order.
std::string writeCompactJson(const rapidjson::Value& value);
