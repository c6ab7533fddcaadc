#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

// Setting name -> (pedal word -> number), and its inverse.
using StatesMap = std::map<std::string, std::map<std::string, std::int32_t>>;
using StatesReverseMap = std::map<std::string, std::map<std::int32_t, std::string>>;

// The per-model settings maps the preset readers and writers use, keyed by
// fidpid. Until the per-model settings tables land, each map is derived from
// the choice lists of the model's parameter-structure document; the JQ
// effect-type settings are named as the flat parameter tables name them.
namespace SettingsMaps {

// Null for a fidpid without settings maps. Built once; shared and constant.
const StatesMap* forFidpid(std::uint32_t fidpid);
const StatesReverseMap* reverseForFidpid(std::uint32_t fidpid);

// Cendral JQ engine word ("IMPULSE" .. "SPRING") to engine number 0 .. 11.
const std::map<std::string, std::int32_t>& cendralJQType();
// First and last entry of the decay table of a Cendral JQ engine; any number
// without a table of its own gets the IMPULSE table.
std::pair<std::int32_t, std::int32_t> cendralJQDecayBounds(std::int32_t engine);

} // namespace SettingsMaps
