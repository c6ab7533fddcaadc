#pragma once

// The lookups the preset readers make alike on both kinds of document:
// rapidjson's and CompactJson's plain form. A member is the first of that
// name, as rapidjson's FindMember gives it.

#include "Json/CompactJson.h"
#include "Json/RapidJson.h"

namespace JsonValues {

inline const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* name)
{
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
inline bool isObject(const rapidjson::Value& value) { return value.IsObject(); }
inline bool isArray(const rapidjson::Value& value) { return value.IsArray(); }

inline const CompactJson::Value* memberOf(const CompactJson::Value& object, const char* name)
{
    return CompactJson::memberOf(object, name);
}
inline bool isObject(const CompactJson::Value& value) { return value.isObject(); }
inline bool isArray(const CompactJson::Value& value) { return value.isArray(); }

} // namespace JsonValues
