#pragma once

#include "Registry/DeviceType.h"
#include "Parsers/DCDeviceParameter.h"
#include "Json/RapidJson.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Readers of the built-in parameter-structure documents.
namespace JsonParameter {

// The model's document text; empty for a type without one.
std::string getMockJson(DC::DeviceType type);
// The parsed document of the type, parsed once and shared (null without one).
const rapidjson::Document* getParsedMockJson(DC::DeviceType type);

// Names of the parameters of all effect types under "state"."TYPE", optionally
// only those whose "type" equals kind.
std::set<std::string> getEffectParamsModern(DC::DeviceType type, const std::string& kind);

DCDeviceParameters parseParametersStruct(DC::DeviceType type);
DCDeviceParameters parseParametersStructLegacy(const rapidjson::Value& document);
DCDeviceParameters parseParametersStructModern(rapidjson::Document& document, DC::DeviceType type);
std::shared_ptr<DCDeviceParameter> parseSingleParameterOldWay(const rapidjson::Value& entry);
std::shared_ptr<DCDeviceParameter> parseSingleParameterNewWay(const rapidjson::Value& entry);

// Identifiers whose changes the edit history leaves out.
std::set<std::string> parseHistoryFilter(DC::DeviceType type);

} // namespace JsonParameter

namespace V2 {
DCDeviceParameters decodeParameters(const rapidjson::Value& document);
std::shared_ptr<DCParameterType> parseParam(const rapidjson::Value& entry, DCDeviceParameter& record,
                                            std::int32_t start, std::int32_t end);
} // namespace V2

namespace V17 {
DCDeviceParameters decodeParameters(const rapidjson::Value& document);
std::shared_ptr<DCParameterType> parseParam(const rapidjson::Value& entry, DCDeviceParameter& record,
                                            std::int32_t start, std::int32_t end);
} // namespace V17

namespace V3 {
DCDeviceParameters decodeParameters(const rapidjson::Value& document);
bool setParameterTypeFromJsonValueType(const rapidjson::Value& entry, DCDeviceParameter& record, std::int32_t start,
                                       std::int32_t end);
} // namespace V3

// What one effect type says about one of its parameters.
struct ParamInfo {
    std::string effectType;
    std::string type;
    std::int32_t rangeStart = 0;
    std::int32_t rangeEnd = 0;
    std::vector<std::string> strings;
};

std::map<std::string, std::vector<ParamInfo>> collectParamsForRenaming(const rapidjson::Value& state);
// Effect-type parameters take their absolute names ("SPECTR GRAIN SHAPE").
void renameEffectTypeParams(rapidjson::Document& document);
// Every effect type without "STATE" gets an on/off choice as its first member.
void addStateParameterToEffectTypes(rapidjson::Document& document);
// Adds the default "dual param" list when the document has none.
void addDualParamArray(rapidjson::Document& document);
